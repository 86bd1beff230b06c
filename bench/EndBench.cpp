// How long the real game takes to go when terminated or closed in the middle of a slide, on a
// private Xvfb: from the request to the reaped process. A second is what a player may wait.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameSession.h"
#include "VirtualDisplay.h"

namespace {

using namespace kostibal::e2e;

// Image7 pressed and the pointer pulled out below it in one jump: the slide begins with that
// motion and has most of its steps still to run when xdotool returns.
void StartASlide(GameSession& game) {
    const Point origin = game.ScreenOrigin();
    const std::vector<std::string> argv{
        KOSTIBAL_XDOTOOL, "mousemove", std::to_string(origin.X + 154),
        std::to_string(origin.Y + 354), "mousedown", "1", "mousemove",
        std::to_string(origin.X + 154), std::to_string(origin.Y + 460), "mouseup", "1"};
    const CommandResult done = RunCommand(argv, game.ClientEnvironment(), GameLimit);
    if (!done.Exit.Exited || done.Exit.Code != 0) {
        throw std::runtime_error("xdotool failed: " + done.Exit.Describe());
    }
}

// closeBox: 1 asks through the window manager's close button, 0 sends SIGTERM.
void BM_EndMidSlide(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        VirtualDisplay display;
        GameSession game(display);
        StartASlide(game);
        state.ResumeTiming();
        if (state.range(0) == 1) {
            game.RequestClose();
        } else {
            game.Process().Signal(SIGTERM);
        }
        const std::optional<ExitStatus> status = game.Process().WaitFor(GameLimit);
        state.PauseTiming();
        if (!status || !status->Exited || status->Code != 0) {
            state.SkipWithError("the game did not exit with code 0");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EndMidSlide)
    ->ArgName("closeBox")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
