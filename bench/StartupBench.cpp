// The game's start-up against the floor: a bare SDL program (BareWindow.cpp) that shows a
// window of the same size with the same renderer. They are started in turn under one Xvfb,
// nine times each; the medians and the game's ratios to the floor are reported for the time
// from exec to a mapped window, the time to the first frame drawn in it, and the resident
// memory once idle. The same is done for the Windows build under Wine, against the bare program
// cross-built, when make bench names them (KOSTIBAL_BENCH_WINDOWS_GAME and the rest).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "GameLaunch.h"
#include "StartTiming.h"

namespace {

using namespace kostibal::e2e;

constexpr int Runs = 9;

// The game's first frame: the whole board as it starts.
bool GameDrawn(const Screenshot& picture) { return CheckBoardDrawn(picture).empty(); }

// The bare program's frame with --game-draws: the yellow texture, the black bar and the dark
// ink of its line of text.
bool DrawnAsTheGameDraws(const Screenshot& picture) {
    return picture.Width() > 200 && picture.At(200, 100) == Yellow.Face &&
           picture.At(1, 250) == Black && picture.At(121, 430).R < 0x40;
}

// Runs the bare window, the game, the bare window drawing one texture and the bare window
// drawing each kind of thing the game draws, in turn, Runs times each, and reports the medians
// and the game's ratios to the bare window. The textured floor shows what a renderer's first
// drawing of a texture costs by itself (Wine's Direct3D compiles its shaders then), which the
// game cannot do without; the last shows the same for every way of drawing the game uses, and
// the game's ratios to it what is left to the game's own work.
void CompareStarts(benchmark::State& state, const VirtualDisplay& display, const Launcher& launcher,
                   const std::string& bareProgram, const std::string& gameProgram,
                   const std::function<void()>& afterEach) {
    const Program bare{bareProgram, {}, "Bare", [](const Screenshot& picture) {
                           return picture.Width() > 200 && picture.At(200, 250) == ButtonFace;
                       }};
    const Program textured{bareProgram, {"--texture"}, "Bare", [](const Screenshot& picture) {
                               return picture.Width() > 200 && picture.At(200, 100) == Yellow.Face;
                           }};
    const Program drawingAsTheGame{bareProgram, {"--game-draws"}, "Bare", DrawnAsTheGameDraws};
    const Program game{gameProgram, {}, "Kostibal", GameDrawn};
    std::vector<const Program*> order{&bare, &game, &textured, &drawingAsTheGame};
    std::map<const Program*, std::vector<TimedStart>> starts;
    for (int run = 0; run < Runs; ++run) {
        // Each in turn first, so that none always finds the caches another warmed.
        for (const Program* program : order) {
            starts[program].push_back(TimeOneStart(display, launcher, *program));
            afterEach();
        }
        std::rotate(order.begin(), order.begin() + 1, order.end());
    }
    const auto median = [&](const Program& program, double TimedStart::*field) {
        std::vector<double> values;
        for (const TimedStart& s : starts[&program]) {
            values.push_back(s.*field);
        }
        return Median(values);
    };
    const double bareMapped = median(bare, &TimedStart::MappedMs);
    const double gameMapped = median(game, &TimedStart::MappedMs);
    const double bareDrawn = median(bare, &TimedStart::DrawnMs);
    const double gameDrawn = median(game, &TimedStart::DrawnMs);
    const double bareRss = median(bare, &TimedStart::ResidentBytes);
    const double gameRss = median(game, &TimedStart::ResidentBytes);
    state.counters["bare_mapped_ms"] = bareMapped;
    state.counters["game_mapped_ms"] = gameMapped;
    state.counters["mapped_ratio"] = gameMapped / bareMapped;
    state.counters["bare_drawn_ms"] = bareDrawn;
    state.counters["game_drawn_ms"] = gameDrawn;
    state.counters["drawn_ratio"] = gameDrawn / bareDrawn;
    state.counters["bare_rss_MB"] = bareRss / 1e6;
    state.counters["game_rss_MB"] = gameRss / 1e6;
    state.counters["rss_ratio"] = gameRss / bareRss;
    state.counters["textured_drawn_ms"] = median(textured, &TimedStart::DrawnMs);
    state.counters["textured_rss_MB"] = median(textured, &TimedStart::ResidentBytes) / 1e6;
    const double gameDrawsDrawn = median(drawingAsTheGame, &TimedStart::DrawnMs);
    const double gameDrawsRss = median(drawingAsTheGame, &TimedStart::ResidentBytes);
    state.counters["game_draws_drawn_ms"] = gameDrawsDrawn;
    state.counters["game_draws_rss_MB"] = gameDrawsRss / 1e6;
    state.counters["drawn_ratio_to_game_draws"] = gameDrawn / gameDrawsDrawn;
    state.counters["rss_ratio_to_game_draws"] = gameRss / gameDrawsRss;
}

void BM_StartupAgainstABareWindow(benchmark::State& state) {
    for (auto _ : state) {
        VirtualDisplay display;
        Launcher launcher{GameCommand, display.ClientEnvironment()};
        // As the end-to-end tests start the game; the window's framebuffer is SDL's choice, as
        // it is on a player's desktop (this benchmark's own process asks for none).
        launcher.Env.Set("SDL_RENDER_DRIVER", "software");
        launcher.Env.Unset("SDL_FRAMEBUFFER_ACCELERATION");
        PrepareGameEnvironment(launcher.Env);
        CompareStarts(state, display, launcher, KOSTIBAL_BARE_WINDOW, KOSTIBAL_GAME,
                      [&] { AwaitGameShutdown(launcher.Env); });
    }
}
BENCHMARK(BM_StartupAgainstABareWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

#ifdef KOSTIBAL_BENCH_WINDOWS_GAME
// The steps a start marks in the debugger's output ("kostibal:faces"), each at the last time it
// was marked, in ms from exec: Wine logs each such line with the time on CLOCK_MONOTONIC_RAW in
// ms ("14009.829:0024:warn:debugstr:OutputDebugStringA \"kostibal:main\\n\"").
std::map<std::string, double> MarkedSteps(const TimedStart& start) {
    static const std::regex line(R"re(^(\d+)\.(\d{3}):[0-9a-f]+:[a-z]+:debugstr:)re"
                                 R"re(OutputDebugStringA "kostibal:([a-z-]+)\\n"\r?$)re");
    std::map<std::string, double> steps;
    std::istringstream errors(start.Errors);
    for (std::string text; std::getline(errors, text);) {
        std::smatch match;
        if (std::regex_match(text, match, line)) {
            const double at = std::stod(match[1]) * 1000 + std::stod(match[2]);
            steps[match[3]] = at - start.BeganRawMs;
        }
    }
    return steps;
}

// Where the game's start under Wine goes, beside the bare program drawing as the game does:
// each started Runs times more, with Wine logging their marks, and the medians of each step
// printed as a table with the times the X server saw the window mapped and drawn. The logging
// costs a little, so these starts are apart from those the ratios come from.
void PrintWindowsSteps(benchmark::State& state, const VirtualDisplay& display, Launcher launcher) {
    launcher.Env.Set("WINEDEBUG", "-all,+debugstr,+timestamp");
    const Program game{KOSTIBAL_BENCH_WINDOWS_GAME, {}, "Kostibal", GameDrawn, true};
    const Program bare{KOSTIBAL_BENCH_WINDOWS_BARE, {"--game-draws"}, "Bare", DrawnAsTheGameDraws,
                       true};
    std::map<std::string, std::vector<double>> gameSteps, bareSteps;
    for (int run = 0; run < Runs; ++run) {
        for (const Program* program : run % 2 == 0 ? std::vector{&bare, &game}
                                                   : std::vector{&game, &bare}) {
            const TimedStart start = TimeOneStart(display, launcher, *program);
            auto& steps = program == &game ? gameSteps : bareSteps;
            for (const auto& [step, at] : MarkedSteps(start)) {
                steps[step].push_back(at);
            }
            steps["X: mapped"].push_back(start.MappedMs);
            steps["X: drawn"].push_back(start.DrawnMs);
        }
    }
    std::vector<StepTimes> rows;
    for (const char* step : {"main", "sdl-started", "window", "faces", "labels", "presented",
                             "X: mapped", "X: drawn"}) {
        const auto median = [&](const std::map<std::string, std::vector<double>>& steps) {
            const auto found = steps.find(step);
            return found == steps.end() ? std::nan("") : Median(found->second);
        };
        rows.push_back({step, median(gameSteps), median(bareSteps)});
        if (!std::isnan(rows.back().Game)) {
            state.counters[std::string("wine_steps_game_") + step] = rows.back().Game;
        }
    }
    PrintStepTable("The Windows start under Wine, step by step (medians of " +
                       std::to_string(Runs) + ", ms from exec):",
                   rows);
    std::printf("\n");
    std::fflush(stdout);
}

// The Windows build and the bare program cross-built, under Wine on the same kind of Xvfb. One
// Wine server runs throughout, as Windows' own services do: each start is the program's alone.
void BM_WindowsStartupAgainstABareWindowUnderWine(benchmark::State& state) {
    for (auto _ : state) {
        VirtualDisplay display;
        Launcher launcher{[](const std::string& program) {
                              return std::vector<std::string>{KOSTIBAL_BENCH_WINE64, program};
                          },
                          display.ClientEnvironment()};
        launcher.Env.Unset("SDL_VIDEODRIVER");
        launcher.Env.Unset("SDL_RENDER_DRIVER");
        launcher.Env.Unset("SDL_FRAMEBUFFER_ACCELERATION");
        launcher.Env.Set("WINEPREFIX", KOSTIBAL_BENCH_WINEPREFIX);
        launcher.Env.Set("WINEDEBUG", "-all");
        launcher.Env.Set("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
        const auto server = [&](const char* option) {
            RunCommand({KOSTIBAL_BENCH_WINESERVER, option}, launcher.Env, milliseconds(30000));
        };
        server("-k");
        server("-p");
        // Wine's first start in a prefix brings up its own services; that is not the game's.
        TimeOneStart(
            display, launcher,
            {KOSTIBAL_BENCH_WINDOWS_BARE, {}, "Bare", [](const Screenshot&) { return true; }});
        CompareStarts(state, display, launcher, KOSTIBAL_BENCH_WINDOWS_BARE,
                      KOSTIBAL_BENCH_WINDOWS_GAME, [] {});
        PrintWindowsSteps(state, display, launcher);
        server("-k");
    }
}
BENCHMARK(BM_WindowsStartupAgainstABareWindowUnderWine)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
#endif

}  // namespace
