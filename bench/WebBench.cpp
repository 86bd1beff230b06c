// The web page's figures: the CPU its browser uses while nobody touches the board, against the
// same browser showing an empty page, and how many animation frames one slide takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "WebSession.h"

namespace {

using namespace std::chrono_literals;
using kostibal::e2e::WebSession;

void BM_WebIdleCpuOverFiveSecondsAgainstABlankPage(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        WebSession page;
        std::this_thread::sleep_for(2s);  // loading and the first frames are not idle time
        state.ResumeTiming();
        const double game = page.BrowserCpuMilliseconds(5000ms);
        page.OpenBlankPage();
        std::this_thread::sleep_for(2s);
        const double blank = page.BrowserCpuMilliseconds(5000ms);
        state.counters["game_cpu_ms"] = game;
        state.counters["blank_cpu_ms"] = blank;
        state.counters["game_cpu_pct"] = game / 5000.0 * 100.0;
        state.counters["blank_cpu_pct"] = blank / 5000.0 * 100.0;
    }
}
BENCHMARK(BM_WebIdleCpuOverFiveSecondsAgainstABlankPage)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// Image7 down and up again, ten times: each slide is 20 steps, one per frame.
void BM_WebFramesPerSlide(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        WebSession page;
        std::this_thread::sleep_for(2s);
        state.ResumeTiming();
        int frames = 0;
        double ms = 0;
        constexpr int slides = 10;
        for (int i = 0; i < slides; ++i) {
            const bool down = i % 2 == 0;
            const WebSession::SlideTiming timing = down ? page.TimeSlide({154, 354}, {154, 420})
                                                        : page.TimeSlide({154, 454}, {154, 390});
            if (timing.Title != "Kostibal: " + std::to_string(i + 1)) {
                state.SkipWithError(("unexpected title " + timing.Title).c_str());
                break;
            }
            frames += timing.Frames;
            ms += timing.Milliseconds;
        }
        state.counters["frames_per_slide"] = static_cast<double>(frames) / slides;
        state.counters["ms_per_slide"] = ms / slides;
    }
}
BENCHMARK(BM_WebFramesPerSlide)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
