// Waiting for something to hold by looking again and again, within a time limit; and the one
// factor that stretches every such limit.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

// The build's own factor: a sanitized build's programs run several times slower.
#ifndef KOSTIBAL_BUILD_TIME_FACTOR
#define KOSTIBAL_BUILD_TIME_FACTOR 1
#endif

namespace kostibal::e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What every time limit of the harness is multiplied by: the build's factor times
// KOSTIBAL_TEST_TIME_FACTOR from the environment (1 when unset). A limit only stops a hang, so a
// machine slower or busier than usual stretches it rather than failing; nothing is timed by it.
// A value that is not a positive number ends the program with a one-line error.
inline double TimeFactor() {
    static const double factor = [] {
        double asked = 1;
        if (const char* text = std::getenv("KOSTIBAL_TEST_TIME_FACTOR");
            text != nullptr && *text != '\0') {
            char* end = nullptr;
            asked = std::strtod(text, &end);
            if (*end != '\0' || !(asked >= 1) || asked > 1000) {
                std::fprintf(stderr,
                             "KOSTIBAL_TEST_TIME_FACTOR must be a number from 1 to 1000, not "
                             "\"%s\"\n",
                             text);
                std::exit(2);
            }
        }
        return asked * KOSTIBAL_BUILD_TIME_FACTOR;
    }();
    return factor;
}

// A time limit as this run applies it.
inline milliseconds Stretched(milliseconds limit) {
    return milliseconds(static_cast<milliseconds::rep>(static_cast<double>(limit.count()) *
                                                       TimeFactor()));
}

// "within 30000 ms", for the message of a wait that gave up.
inline std::string Within(milliseconds limit) {
    return "within " + std::to_string(Stretched(limit).count()) + " ms";
}

// Calls holds until it returns true or deadline passes, sleeping step between two calls; it is
// called at least once, and once more after the last sleep. Returns whether it held.
template <typename Predicate>
bool PollUntil(Predicate&& holds, Clock::time_point deadline, milliseconds step) {
    for (;;) {
        if (holds()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(step);
    }
}

// As above, giving up once limit, stretched by TimeFactor(), has passed.
template <typename Predicate>
bool PollUntil(Predicate&& holds, milliseconds limit, milliseconds step) {
    return PollUntil(std::forward<Predicate>(holds), Clock::now() + Stretched(limit), step);
}

// How long one try is given to show before it is made again: the pace of RepeatUntilShown's
// repeats, never a verdict.
inline constexpr milliseconds RepeatPace{3000};

// Calls act, then shown(RepeatPace), again and again until shown returns true or limit, stretched
// by TimeFactor(), has passed; returns whether it held. For an input that the game may rightly
// drop where the test cannot see the moment at which it would be taken, and that does its work
// once however often it is made: the caller says why both hold.
template <typename Act, typename Shown>
bool RepeatUntilShown(Act&& act, Shown&& shown, milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + Stretched(limit);
    do {
        act();
        if (shown(RepeatPace)) {
            return true;
        }
    } while (Clock::now() < deadline);
    return false;
}

}  // namespace kostibal::e2e
