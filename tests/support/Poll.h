// Waiting for something to hold by looking again and again, within a time limit.
#pragma once

#include <chrono>
#include <thread>
#include <utility>

namespace kostibal::e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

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

template <typename Predicate>
bool PollUntil(Predicate&& holds, milliseconds limit, milliseconds step) {
    return PollUntil(std::forward<Predicate>(holds), Clock::now() + limit, step);
}

}  // namespace kostibal::e2e
