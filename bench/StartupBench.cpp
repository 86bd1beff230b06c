// The game's start-up against the floor: a bare SDL program (BareWindow.cpp) that shows a
// window of the same size with the same renderer. They are started in turn under one Xvfb,
// nine times each; the medians and the game's ratios to the floor are reported for the time
// from exec to a mapped window, the time to the first frame drawn in it, and the resident
// memory once idle. The same is done for the Windows build under Wine, against the bare program
// cross-built, when make bench names them (KOSTIBAL_BENCH_WINDOWS_GAME and the rest).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "GameLaunch.h"
#include "StartTiming.h"

namespace {

using namespace kostibal::e2e;

constexpr int Runs = 9;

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
    const Program drawingAsTheGame{
        bareProgram, {"--game-draws"}, "Bare", [](const Screenshot& picture) {
            return picture.Width() > 200 && picture.At(200, 100) == Yellow.Face &&
                   picture.At(1, 250) == Black && picture.At(121, 430).R < 0x40;
        }};
    const Program game{gameProgram, {}, "Kostibal", [](const Screenshot& picture) {
                           return CheckBoardDrawn(picture).empty();
                       }};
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
        server("-k");
    }
}
BENCHMARK(BM_WindowsStartupAgainstABareWindowUnderWine)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
#endif

}  // namespace
