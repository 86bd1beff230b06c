// One timed start of a program under Xvfb, as the start-up benchmark and the phase breakdown
// both take it: from exec to a mapped window, to the first frame drawn in it, and the memory
// the program holds once idle.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Process.h"
#include "Screenshot.h"
#include "VirtualDisplay.h"

namespace kostibal::e2e {

struct TimedStart {
    Clock::time_point Began;  // just before the program was started
    double BeganRawMs = 0;    // the same on CLOCK_MONOTONIC_RAW, which Wine's log times are on
    double MappedMs = 0;
    double DrawnMs = 0;
    double ResidentBytes = 0;
    std::string Errors;  // what it wrote on standard error, where the program asks for it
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
    bool KeepErrors = false;  // keep its standard error, else discarded
};

// One start of program: the times from exec to its window's MapNotify and to the first grab
// that it counts as drawn, then its memory once idle. The program is stopped (SIGTERM) before
// this returns. Throws std::runtime_error when it maps no window or draws no frame in time.
TimedStart TimeOneStart(const VirtualDisplay& display, const Launcher& launcher,
                        const Program& program);

// The middle value; the upper one of the two middle values of an even count.
double Median(std::vector<double> values);

// One row of a start's table, step by step: when the step ended for the game and for its
// floor, in ms; NaN where one of them has no such step.
struct StepTimes {
    std::string Step;
    double Game;
    double Bare;
};

// Prints the table under its heading ("The first visit on a phone, step by step (medians of 9,
// ms from the navigation):"), a row per step, with "-" where a time is missing.
void PrintStepTable(const std::string& heading, const std::vector<StepTimes>& rows);

}  // namespace kostibal::e2e
