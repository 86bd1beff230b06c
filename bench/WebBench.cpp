// The web page's figures: the CPU its browser uses while nobody touches the board, against the
// same browser showing an empty page (median of three five-second spans each), how many
// animation frames one slide takes, and a first visit on a phone against the bare page's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "StartTiming.h"
#include "WebSession.h"

namespace {

using namespace std::chrono_literals;
using kostibal::e2e::PrintStepTable;
using kostibal::e2e::StepTimes;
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

#ifdef KOSTIBAL_WEB_BARE_SITE
// A first visit on a phone (360 x 740 CSS pixels at density 3), nothing cached, to the game's
// page and to its floor, the bare page (BareWindow.cpp built for the web from the same SDL,
// drawing once each kind of thing the game draws): nine visits each, in turn, the first of
// each pair alternating. Reported: the medians of the time from the navigation to the first
// frame and the game's ratio to the floor; the bytes of a first visit and their ratio; and the
// game's start step by step, from its page's own marks, with the floor's beside it.
struct StartStep {
    const char* Title;
    const char* Counter;
    std::function<double(const WebSession::FirstVisitCost&)> Time;
};

double Mark(const WebSession::FirstVisitCost& visit, const std::string& name) {
    const auto mark = visit.Marks.find(name);
    return mark == visit.Marks.end() ? std::nan("") : mark->second;
}

double FileIn(const WebSession::FirstVisitCost& visit, const std::string& path) {
    const auto file = visit.FilesIn.find(path);
    return file == visit.FilesIn.end() ? std::nan("") : file->second;
}

// The steps in the order a start goes through them; each is the time it ends at.
std::vector<StartStep> StartSteps(const std::string& program) {
    const auto mark = [](std::string name) {
        return [name](const WebSession::FirstVisitCost& v) { return Mark(v, name); };
    };
    return {
        {"script fetched", "script_ms",
         [program](const auto& v) { return FileIn(v, "/" + program + ".js"); }},
        {"module fetched", "fetch_ms",
         [program](const auto& v) { return FileIn(v, "/" + program + ".wasm"); }},
        {"compiled and instantiated", "instantiated_ms", mark("wasm:instantiated")},
        {"main entered", "main_ms", mark("kostibal:main")},
        {"SDL started", "sdl_started_ms", mark("kostibal:sdl-started")},
        {"window and renderer", "window_ms", mark("kostibal:window")},
        {"faces opened", "faces_ms", mark("kostibal:faces")},
        {"first labels", "labels_ms", mark("kostibal:labels")},
        {"first draw", "first_draw_ms", [](const auto& v) { return v.FirstDrawMilliseconds; }},
        {"first present", "presented_ms", mark("kostibal:presented")},
        {"first frame", "first_frame_ms", [](const auto& v) { return v.FirstFrameMilliseconds; }},
    };
}

double MedianOf(const std::vector<WebSession::FirstVisitCost>& visits,
                const std::function<double(const WebSession::FirstVisitCost&)>& value) {
    std::vector<double> values;
    for (const auto& visit : visits) {
        if (const double v = value(visit); !std::isnan(v)) {
            values.push_back(v);
        }
    }
    if (values.empty()) {
        return std::nan("");
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_WebFirstVisitOnAPhoneAgainstABarePage(benchmark::State& state) {
    constexpr int visits = 9;
    const WebSession::Settings phone{3.0, 360, 740, true};
    for (auto _ : state) {
        state.PauseTiming();
        WebSession page;
        state.ResumeTiming();
        std::vector<WebSession::FirstVisitCost> game, bare;
        for (int i = 0; i < visits; ++i) {
            if (i % 2 == 0) {
                bare.push_back(page.FirstVisit(phone, KOSTIBAL_WEB_BARE_SITE));
                game.push_back(page.FirstVisit(phone));
            } else {
                game.push_back(page.FirstVisit(phone));
                bare.push_back(page.FirstVisit(phone, KOSTIBAL_WEB_BARE_SITE));
            }
        }
        const auto frame = [](const auto& v) { return v.FirstFrameMilliseconds; };
        const auto wire = [](const auto& v) { return v.PageWireBytes; };
        const double gameFrame = MedianOf(game, frame);
        const double bareFrame = MedianOf(bare, frame);
        state.counters["game_first_frame_ms"] = gameFrame;
        state.counters["bare_first_frame_ms"] = bareFrame;
        state.counters["first_frame_ratio"] = gameFrame / bareFrame;
        state.counters["game_wire_bytes"] = MedianOf(game, wire);
        state.counters["bare_wire_bytes"] = MedianOf(bare, wire);
        state.counters["wire_ratio"] = MedianOf(game, wire) / MedianOf(bare, wire);
        state.counters["site_bytes"] = game.back().SiteBytes;
        state.counters["site_gzip_bytes"] = game.back().SiteGzipBytes;
        state.counters["bare_site_gzip_bytes"] = bare.back().SiteGzipBytes;
        state.counters["site_gzip_ratio"] = game.back().SiteGzipBytes / bare.back().SiteGzipBytes;
        const std::vector<StartStep> gameSteps = StartSteps("kostibal");
        const std::vector<StartStep> bareSteps = StartSteps("bare");
        std::vector<StepTimes> rows;
        for (std::size_t i = 0; i < gameSteps.size(); ++i) {
            rows.push_back({gameSteps[i].Title, MedianOf(game, gameSteps[i].Time),
                            MedianOf(bare, bareSteps[i].Time)});
            state.counters[std::string("game_") + gameSteps[i].Counter] = rows.back().Game;
        }
        PrintStepTable("The first visit on a phone, step by step (medians of " +
                           std::to_string(visits) + ", ms from the navigation):",
                       rows);
        std::printf("first frame ratio %.3f\n\n", gameFrame / bareFrame);
        std::fflush(stdout);
    }
}
BENCHMARK(BM_WebFirstVisitOnAPhoneAgainstABarePage)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
#endif

}  // namespace
