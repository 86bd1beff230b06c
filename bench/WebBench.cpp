// The web page's figures: the CPU its browser uses while nobody touches the board, against the
// same browser showing an empty page (median of three five-second spans each), how many
// animation frames one slide takes, and what a first visit on a phone costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "WebSession.h"

namespace {

using namespace std::chrono_literals;
using kostibal::e2e::WebSession;

// The browser does work of its own now and then (a collection, a timer of its own), which
// lands in one five-second window or another: the median of three tells the steady state.
double MedianCpuMilliseconds(WebSession& page) {
    std::array<double, 3> spans{};
    for (double& span : spans) {
        span = page.BrowserCpuMilliseconds(5000ms);
    }
    std::sort(spans.begin(), spans.end());
    return spans[1];
}

void BM_WebIdleCpuOverFiveSecondsAgainstABlankPage(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        WebSession page;
        // Loading is not idle time, nor is the browser's optimising compile of the program,
        // which goes on in the background for some seconds after the page has loaded.
        std::this_thread::sleep_for(10s);
        state.ResumeTiming();
        const double game = MedianCpuMilliseconds(page);
        page.OpenBlankPage();
        std::this_thread::sleep_for(10s);
        const double blank = MedianCpuMilliseconds(page);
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

// A first visit on a phone (360 x 740 CSS pixels at density 3), nothing cached: the time from
// the navigation to the game's first frame, median of five visits, and the bytes a first visit
// brings over (every file of the site, which the service worker keeps, gzip-compressed).
void BM_WebFirstVisitOnAPhone(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        WebSession page;
        state.ResumeTiming();
        std::array<double, 5> times{};
        WebSession::FirstVisitCost cost;
        for (double& time : times) {
            cost = page.FirstVisit({3.0, 360, 740, true});
            time = cost.FirstFrameMilliseconds;
        }
        std::sort(times.begin(), times.end());
        state.counters["first_frame_ms"] = times[2];
        state.counters["page_wire_bytes"] = cost.PageWireBytes;
        state.counters["site_bytes"] = cost.SiteBytes;
        state.counters["site_gzip_bytes"] = cost.SiteGzipBytes;
    }
}
BENCHMARK(BM_WebFirstVisitOnAPhone)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
