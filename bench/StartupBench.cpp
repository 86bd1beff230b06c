// The game's start-up against the floor: a bare SDL program (BareWindow.cpp) that shows a
// window of the same size with the same renderer. Both are started alternately under one Xvfb,
// nine times each; the medians and the game's ratios to the floor are reported for the time
// from exec to a mapped window, the time to the first frame drawn in it, and the resident
// memory once idle.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <functional>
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

// One start of program: the times from exec to its window's MapNotify and to the first grab
// that drawn accepts, then its memory once idle.
Start TimeOneStart(const VirtualDisplay& display, const std::string& program,
                   const std::string& title,
                   const std::function<bool(const Screenshot&)>& drawn) {
    Display* x = display.Connection();
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True);
    Environment env = display.ClientEnvironment();
    // As the end-to-end tests start the game; the window's framebuffer is SDL's choice, as it
    // is on a player's desktop (this benchmark's own process asks for none).
    env.Set("SDL_RENDER_DRIVER", "software");
    env.Unset("SDL_FRAMEBUFFER_ACCELERATION");
    PrepareGameEnvironment(env);

    Start start;
    const Clock::time_point began = Clock::now();
    ChildProcess child(GameCommand(program), env, Output::Discard, Output::Discard);
    const Clock::time_point deadline = began + GameLimit;
    Window window = 0;
    while (window == 0 && Clock::now() < deadline) {
        while (window == 0 && XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify && WindowTitle(x, event.xmap.window) == title) {
                window = event.xmap.window;
            }
        }
        if (window == 0) {
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    if (window == 0) {
        throw std::runtime_error(program + " mapped no window titled " + title);
    }
    start.MappedMs = duration<double, std::milli>(Clock::now() - began).count();
    for (;;) {
        const std::optional<Screenshot> picture = GrabWindow(x, window);
        if (picture && drawn(*picture)) {
            break;
        }
        if (Clock::now() >= deadline) {
            throw std::runtime_error(program + " drew no first frame");
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    start.DrawnMs = duration<double, std::milli>(Clock::now() - began).count();
    XSelectInput(x, DefaultRootWindow(x), NoEventMask);
    std::this_thread::sleep_for(IdleBeforeMemory);
    start.ResidentBytes = ResidentBytes(child.Pid());
    child.Stop();
    AwaitGameShutdown(env);
    return start;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartupAgainstABareWindow(benchmark::State& state) {
    const auto bareDrawn = [](const Screenshot& picture) {
        return picture.Width() > 200 && picture.At(200, 250) == ButtonFace;
    };
    const auto gameDrawn = [](const Screenshot& picture) {
        return CheckBoardDrawn(picture).empty();
    };
    for (auto _ : state) {
        VirtualDisplay display;
        std::vector<Start> bare;
        std::vector<Start> game;
        for (int run = 0; run < Runs; ++run) {
            // Alternately first, so that neither always finds the caches the other warmed.
            if (run % 2 == 0) {
                bare.push_back(TimeOneStart(display, KOSTIBAL_BARE_WINDOW, "Bare", bareDrawn));
                game.push_back(TimeOneStart(display, KOSTIBAL_GAME, "Kostibal", gameDrawn));
            } else {
                game.push_back(TimeOneStart(display, KOSTIBAL_GAME, "Kostibal", gameDrawn));
                bare.push_back(TimeOneStart(display, KOSTIBAL_BARE_WINDOW, "Bare", bareDrawn));
            }
        }
        const auto median = [](const std::vector<Start>& starts, double Start::*field) {
            std::vector<double> values;
            for (const Start& s : starts) {
                values.push_back(s.*field);
            }
            return Median(values);
        };
        const double bareMapped = median(bare, &Start::MappedMs);
        const double gameMapped = median(game, &Start::MappedMs);
        const double bareDrawnMs = median(bare, &Start::DrawnMs);
        const double gameDrawnMs = median(game, &Start::DrawnMs);
        const double bareRss = median(bare, &Start::ResidentBytes);
        const double gameRss = median(game, &Start::ResidentBytes);
        state.counters["bare_mapped_ms"] = bareMapped;
        state.counters["game_mapped_ms"] = gameMapped;
        state.counters["mapped_ratio"] = gameMapped / bareMapped;
        state.counters["bare_drawn_ms"] = bareDrawnMs;
        state.counters["game_drawn_ms"] = gameDrawnMs;
        state.counters["drawn_ratio"] = gameDrawnMs / bareDrawnMs;
        state.counters["bare_rss_MB"] = bareRss / 1e6;
        state.counters["game_rss_MB"] = gameRss / 1e6;
        state.counters["rss_ratio"] = gameRss / bareRss;
    }
}
BENCHMARK(BM_StartupAgainstABareWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
