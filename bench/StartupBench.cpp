// The game's start-up against the floor: a bare SDL program (BareWindow.cpp) that shows a
// window of the same size with the same renderer. They are started in turn under one Xvfb,
// nine times each; the medians and the game's ratios to the floor are reported for the time
// from exec to a mapped window, the time to the first frame drawn in it, and the resident
// memory once idle. The same is done for the Windows build under Wine, against the bare program
// cross-built, when make bench names them (KOSTIBAL_BENCH_WINDOWS_GAME and the rest).
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BoardPicture.h"
#include "GameLaunch.h"
#include "GameSession.h"
#include "Process.h"
#include "VirtualDisplay.h"

namespace {

using namespace kostibal::e2e;
using std::chrono::duration;

constexpr int Runs = 9;
// Long enough for the start-up's last allocations and freed pages to settle.
constexpr milliseconds IdleBeforeMemory{1000};

// The resident set of a process, in bytes, as /proc reports it.
double ResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) * 1024.0;
        }
    }
    return 0;
}

struct Start {
    double MappedMs = 0;
    double DrawnMs = 0;
    double ResidentBytes = 0;
};

// How one build's programs are started: the command line for a program, and its environment.
struct Launcher {
    std::function<std::vector<std::string>(const std::string&)> Command;
    Environment Env;
};

// A program to start, what its window is titled and when its first frame counts as drawn.
struct Program {
    std::string Path;
    std::vector<std::string> Arguments;
    std::string Title;
    std::function<bool(const Screenshot&)> Drawn;
};

// One start of program: the times from exec to its window's MapNotify and to the first grab
// that it counts as drawn, then its memory once idle.
Start TimeOneStart(const VirtualDisplay& display, const Launcher& launcher,
                   const Program& program) {
    Display* x = display.Connection();
    // A window of Wine's may be gone by the time its title is asked for: that is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True);

    Start start;
    const Clock::time_point began = Clock::now();
    std::vector<std::string> argv = launcher.Command(program.Path);
    argv.insert(argv.end(), program.Arguments.begin(), program.Arguments.end());
    ChildProcess child(argv, launcher.Env, Output::Discard, Output::Discard);
    const Clock::time_point deadline = began + GameLimit;
    Window window = 0;
    while (window == 0 && Clock::now() < deadline) {
        while (window == 0 && XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify && WindowTitle(x, event.xmap.window) == program.Title) {
                window = event.xmap.window;
            }
        }
        if (window == 0) {
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    if (window == 0) {
        throw std::runtime_error(program.Path + " mapped no window titled " + program.Title);
    }
    start.MappedMs = duration<double, std::milli>(Clock::now() - began).count();
    for (;;) {
        const std::optional<Screenshot> picture = GrabWindow(x, window);
        if (picture && program.Drawn(*picture)) {
            break;
        }
        if (Clock::now() >= deadline) {
            throw std::runtime_error(program.Path + " drew no first frame");
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    start.DrawnMs = duration<double, std::milli>(Clock::now() - began).count();
    XSelectInput(x, DefaultRootWindow(x), NoEventMask);
    std::this_thread::sleep_for(IdleBeforeMemory);
    start.ResidentBytes = ResidentBytes(child.Pid());
    child.Stop();
    return start;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the bare window, the game and the bare window drawing one texture in turn, Runs times
// each, and reports the medians and the game's ratios to the bare window. The textured floor
// shows what a renderer's first drawing of a texture costs by itself (Wine's Direct3D compiles
// its shaders then), which the game cannot do without.
void CompareStarts(benchmark::State& state, const VirtualDisplay& display, const Launcher& launcher,
                   const std::string& bareProgram, const std::string& gameProgram,
                   const std::function<void()>& afterEach) {
    const Program bare{bareProgram, {}, "Bare", [](const Screenshot& picture) {
                           return picture.Width() > 200 && picture.At(200, 250) == ButtonFace;
                       }};
    const Program textured{bareProgram, {"--texture"}, "Bare", [](const Screenshot& picture) {
                               return picture.Width() > 200 && picture.At(200, 100) == Yellow.Face;
                           }};
    const Program game{gameProgram, {}, "Kostibal", [](const Screenshot& picture) {
                           return CheckBoardDrawn(picture).empty();
                       }};
    std::vector<const Program*> order{&bare, &game, &textured};
    std::map<const Program*, std::vector<Start>> starts;
    for (int run = 0; run < Runs; ++run) {
        // Each in turn first, so that none always finds the caches another warmed.
        for (const Program* program : order) {
            starts[program].push_back(TimeOneStart(display, launcher, *program));
            afterEach();
        }
        std::rotate(order.begin(), order.begin() + 1, order.end());
    }
    const auto median = [&](const Program& program, double Start::*field) {
        std::vector<double> values;
        for (const Start& s : starts[&program]) {
            values.push_back(s.*field);
        }
        return Median(values);
    };
    const double bareMapped = median(bare, &Start::MappedMs);
    const double gameMapped = median(game, &Start::MappedMs);
    const double bareDrawn = median(bare, &Start::DrawnMs);
    const double gameDrawn = median(game, &Start::DrawnMs);
    const double bareRss = median(bare, &Start::ResidentBytes);
    const double gameRss = median(game, &Start::ResidentBytes);
    state.counters["bare_mapped_ms"] = bareMapped;
    state.counters["game_mapped_ms"] = gameMapped;
    state.counters["mapped_ratio"] = gameMapped / bareMapped;
    state.counters["bare_drawn_ms"] = bareDrawn;
    state.counters["game_drawn_ms"] = gameDrawn;
    state.counters["drawn_ratio"] = gameDrawn / bareDrawn;
    state.counters["bare_rss_MB"] = bareRss / 1e6;
    state.counters["game_rss_MB"] = gameRss / 1e6;
    state.counters["rss_ratio"] = gameRss / bareRss;
    state.counters["textured_drawn_ms"] = median(textured, &Start::DrawnMs);
    state.counters["textured_rss_MB"] = median(textured, &Start::ResidentBytes) / 1e6;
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
        Launcher launcher{
            [](const std::string& program) {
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
        TimeOneStart(display, launcher, {KOSTIBAL_BENCH_WINDOWS_BARE, {}, "Bare",
                                         [](const Screenshot&) { return true; }});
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
