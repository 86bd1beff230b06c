// Where a start's time goes, phase by phase: the game and the bare window are started in turn
// under one Xvfb, each as its copy linked with the start-up tracer (StartupTrace.cpp), and the
// medians of each phase are printed as a table, with the times the X server saw the window
// mapped and its first frame drawn. Usage: startup_phases [runs]
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "GameLaunch.h"
#include "StartTiming.h"

namespace {

using namespace kostibal::e2e;

// A phase of the start, and the traced calls whose time is its own.
struct Phase {
    const char* Title;
    std::vector<std::string> Calls;
};

// In the order a start goes through them. Whatever the program does between traced calls is
// its own code's time; the loader's is the time from exec to the tracer's own start.
const std::vector<Phase>& Phases() {
    static const std::vector<Phase> phases{
        {"SDL_Init: video driver, X connection", {"SDL_Init"}},
        {"TTF_Init", {"TTF_Init"}},
        {"desktop scale: Xft.dpi read", {"XOpenDisplay", "XrmGetStringDatabase", "XCloseDisplay"}},
        {"SDL_CreateWindow", {"SDL_CreateWindow", "SDL_CreateWindowWithProperties"}},
        {"SDL_CreateRenderer, with its framebuffer", {"SDL_CreateRenderer"}},
        {"vsync asked of the renderer", {"SDL_SetRenderVSync"}},
        {"logical presentation", {"SDL_SetRenderLogicalPresentation"}},
        {"icon", {"SDL_SetWindowIcon"}},
        {"fontconfig: load, substitute, match",
         {"FcInit", "FcNameParse", "FcConfigSubstitute", "FcFontMatch"}},
        {"faces opened", {"TTF_OpenFontWithProperties"}},
        {"glyph coverage", {"TTF_FontHasGlyph"}},
        {"SDL_ShowWindow: map, wait for it", {"SDL_ShowWindow"}},
        {"frame's borders, position", {"SDL_GetWindowBordersSize", "SDL_SetWindowPosition"}},
        {"pictures stretched", {"SDL_BlitSurfaceScaled"}},
        {"labels rendered", {"TTF_RenderText_Blended"}},
        {"textures made", {"SDL_CreateTextureFromSurface"}},
        {"SDL_RenderPresent", {"SDL_RenderPresent"}},
        {"events polled", {"SDL_PollEvent"}},
    };
    return phases;
}

// One start's trace, in ns of CLOCK_MONOTONIC: when the tracer was loaded, the time spent in
// each call on the main thread (wall and processor) and beside it, how often each was made,
// and when the main thread first waited for an event.
struct Trace {
    long long LoadedNs = 0;
    long long LoadedCpuNs = 0;
    std::map<std::string, double> MainMs, MainCpuMs, BesideMs;
    std::map<std::string, int> Counts;
    long long IdleNs = 0;
    long long IdleCpuNs = 0;
};

Trace ReadTrace(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("the program left no trace in " + path);
    }
    Trace trace;
    std::string word;
    file >> word >> trace.LoadedNs >> trace.LoadedCpuNs;
    if (!file || word != "loaded") {
        throw std::runtime_error(path + " is not a start-up trace");
    }
    for (std::string name; file >> name;) {
        long long began = 0, ended = 0, cpuBegan = 0, cpuEnded = 0;
        std::string thread;
        if (!(file >> began >> ended >> cpuBegan >> cpuEnded >> thread)) {
            throw std::runtime_error(path + " has a malformed line for " + name);
        }
        if (name == "SDL_WaitEvent") {
            trace.IdleNs = began;
            trace.IdleCpuNs = cpuBegan;
        } else if (thread == "main") {
            trace.MainMs[name] += (ended - began) / 1e6;
            trace.MainCpuMs[name] += (cpuEnded - cpuBegan) / 1e6;
            ++trace.Counts[name];
        } else {
            trace.BesideMs[name] += (ended - began) / 1e6;
            ++trace.Counts[name];
        }
    }
    if (trace.IdleNs == 0) {
        throw std::runtime_error(path + " ends before the program waited for an event");
    }
    return trace;
}

// A row's figures for one start: wall and processor time on the main thread, wall time beside.
struct Figures {
    double Ms = 0;
    double CpuMs = 0;
    double BesideMs = 0;
};
// Each row's figures for one start, by the row's title.
using Row = std::map<std::string, Figures>;

constexpr const char* Loader = "exec, loading and linking";
constexpr const char* OwnCode = "the program's own code between calls";
constexpr const char* Done = "exec to the first wait for events";
constexpr const char* Mapped = "exec to the window mapped (X server)";
constexpr const char* Drawn = "exec to the first frame on screen";
constexpr const char* Memory = "resident memory once idle, MB";

double Sum(const std::map<std::string, double>& times, const Phase& phase) {
    double ms = 0;
    for (const std::string& call : phase.Calls) {
        const auto found = times.find(call);
        ms += found == times.end() ? 0 : found->second;
    }
    return ms;
}

Row RowsOf(const TimedStart& start, const Trace& trace) {
    const double began = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.Began.time_since_epoch())
            .count());
    Row row;
    row[Loader] = {(trace.LoadedNs - began) / 1e6, trace.LoadedCpuNs / 1e6, 0};
    Figures traced;
    for (const Phase& phase : Phases()) {
        const Figures figures{Sum(trace.MainMs, phase), Sum(trace.MainCpuMs, phase),
                              Sum(trace.BesideMs, phase)};
        row[phase.Title] = figures;
        traced.Ms += figures.Ms;
        traced.CpuMs += figures.CpuMs;
    }
    row[OwnCode] = {(trace.IdleNs - trace.LoadedNs) / 1e6 - traced.Ms,
                    (trace.IdleCpuNs - trace.LoadedCpuNs) / 1e6 - traced.CpuMs, 0};
    row[Done] = {(trace.IdleNs - began) / 1e6, trace.IdleCpuNs / 1e6, 0};
    row[Mapped] = {start.MappedMs, 0, 0};
    row[Drawn] = {start.DrawnMs, 0, 0};
    row[Memory] = {start.ResidentBytes / 1e6, 0, 0};
    return row;
}

int Calls(const Trace& trace, const Phase& phase) {
    int calls = 0;
    for (const std::string& call : phase.Calls) {
        const auto found = trace.Counts.find(call);
        calls += found == trace.Counts.end() ? 0 : found->second;
    }
    return calls;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    if (argc > 2 || (argc == 2 && (runs = std::atoi(argv[1])) <= 0)) {
        std::fprintf(stderr, "usage: startup_phases [runs, a positive number]\n");
        return 2;
    }
    try {
        VirtualDisplay display;
        Launcher launcher{GameCommand, display.ClientEnvironment()};
        // As the start-up benchmark starts both.
        launcher.Env.Set("SDL_RENDER_DRIVER", "software");
        launcher.Env.Unset("SDL_FRAMEBUFFER_ACCELERATION");
        PrepareGameEnvironment(launcher.Env);
        const std::string tracePath =
            "/tmp/kostibal-startup-trace-" + std::to_string(getpid()) + ".txt";
        launcher.Env.Set("KOSTIBAL_STARTUP_TRACE", tracePath);

        const Program bare{KOSTIBAL_TRACED_BARE_WINDOW, {}, "Bare",
                           [](const Screenshot& picture) {
                               return picture.Width() > 200 && picture.At(200, 250) == ButtonFace;
                           }};
        const Program game{KOSTIBAL_TRACED_GAME, {}, "Kostibal", [](const Screenshot& picture) {
                               return CheckBoardDrawn(picture).empty();
                           }};
        std::map<const Program*, std::vector<Row>> rows;
        std::map<std::string, int> gameCalls;
        for (int run = 0; run < runs; ++run) {
            // Each first in turn, so that neither always finds the caches the other warmed.
            for (const Program* program :
                 run % 2 == 0 ? std::vector{&bare, &game} : std::vector{&game, &bare}) {
                std::remove(tracePath.c_str());
                const TimedStart start = TimeOneStart(display, launcher, *program);
                AwaitGameShutdown(launcher.Env);
                const Trace trace = ReadTrace(tracePath);
                rows[program].push_back(RowsOf(start, trace));
                if (program == &game) {
                    for (const Phase& phase : Phases()) {
                        gameCalls[phase.Title] = Calls(trace, phase);
                    }
                }
            }
        }
        std::remove(tracePath.c_str());

        const auto median = [&](const Program& program, const std::string& title,
                                double Figures::*field) {
            std::vector<double> values;
            for (const Row& row : rows[&program]) {
                values.push_back(row.at(title).*field);
            }
            return Median(values);
        };
        std::printf(
            "Start-up phase by phase: medians of %d starts each, in ms. cpu: the main\n"
            "thread's processor time; beside: time in calls on other threads.\n",
            runs);
        std::printf("%-42s %8s %8s %8s %6s %8s %8s\n", "phase", "game", "cpu", "beside", "calls",
                    "bare", "cpu");
        const auto print = [&](const std::string& title, const std::string& calls) {
            std::printf("%-42s %8.1f %8.1f %8.1f %6s %8.1f %8.1f\n", title.c_str(),
                        median(game, title, &Figures::Ms), median(game, title, &Figures::CpuMs),
                        median(game, title, &Figures::BesideMs), calls.c_str(),
                        median(bare, title, &Figures::Ms), median(bare, title, &Figures::CpuMs));
        };
        print(Loader, "");
        for (const Phase& phase : Phases()) {
            const int calls = gameCalls[phase.Title];
            print(phase.Title, calls == 0 ? "" : std::to_string(calls));
        }
        print(OwnCode, "");
        for (const char* title : {Done, Mapped, Drawn, Memory}) {
            print(title, "");
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_phases: %s\n", error.what());
        return 1;
    }
}
