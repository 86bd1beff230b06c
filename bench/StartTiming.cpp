// A start timed through the X server: the root window's SubstructureNotify tells when the
// window is mapped, grabs tell when its first frame is there, and /proc its memory.
#include "StartTiming.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "GameLaunch.h"
#include "GameSession.h"
#include "Poll.h"

namespace kostibal::e2e {

namespace {

using std::chrono::duration;

// Short beside the times measured, which are reported in milliseconds.
constexpr milliseconds Step{1};
// Long enough for the start-up's last allocations and freed pages to settle.
constexpr milliseconds IdleBeforeMemory{1000};

// The resident set of a process, in bytes, as /proc reports it.
double ResidentBytesOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) * 1024.0;
        }
    }
    return 0;
}

}  // namespace

TimedStart TimeOneStart(const VirtualDisplay& display, const Launcher& launcher,
                        const Program& program) {
    Display* x = display.Connection();
    // A window of Wine's may be gone by the time its title is asked for: that is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True);

    TimedStart start;
    std::vector<std::string> argv = launcher.Command(program.Path);
    argv.insert(argv.end(), program.Arguments.begin(), program.Arguments.end());
    timespec raw{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &raw);
    start.Began = Clock::now();
    start.BeganRawMs = static_cast<double>(raw.tv_sec) * 1e3 + static_cast<double>(raw.tv_nsec) / 1e6;
    ChildProcess child(argv, launcher.Env, Output::Discard,
                       program.KeepErrors ? Output::Capture : Output::Discard);
    const Clock::time_point deadline = start.Began + GameLimit;
    Window window = 0;
    const auto mapped = [&] {
        while (window == 0 && XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify && WindowTitle(x, event.xmap.window) == program.Title) {
                window = event.xmap.window;
            }
        }
        return window != 0;
    };
    if (!PollUntil(mapped, deadline, Step)) {
        throw std::runtime_error(program.Path + " mapped no window titled " + program.Title);
    }
    start.MappedMs = duration<double, std::milli>(Clock::now() - start.Began).count();
    const auto drawn = [&] {
        const std::optional<Screenshot> picture = GrabWindow(x, window);
        return picture && program.Drawn(*picture);
    };
    if (!PollUntil(drawn, deadline, Step)) {
        throw std::runtime_error(program.Path + " drew no first frame");
    }
    start.DrawnMs = duration<double, std::milli>(Clock::now() - start.Began).count();
    XSelectInput(x, DefaultRootWindow(x), NoEventMask);
    std::this_thread::sleep_for(IdleBeforeMemory);
    start.ResidentBytes = ResidentBytesOf(child.Pid());
    if (program.KeepErrors) {
        start.Errors = child.CapturedErr();
    }
    child.Stop();
    return start;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintStepTable(const std::string& heading, const std::vector<StepTimes>& rows) {
    const auto ms = [](double at) {
        return std::isnan(at) ? std::string("-") : std::to_string(std::lround(at));
    };
    std::printf("\n%s\n%-28s %8s %8s\n", heading.c_str(), "step ends", "game", "bare");
    for (const StepTimes& row : rows) {
        std::printf("%-28s %8s %8s\n", row.Step.c_str(), ms(row.Game).c_str(), ms(row.Bare).c_str());
    }
    std::fflush(stdout);
}

}  // namespace kostibal::e2e
