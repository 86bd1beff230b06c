// Work that runs beside the caller, so that a start can do two things at once.
#pragma once

#include <functional>
#include <memory>

namespace kostibal::ui {

// Runs work on a thread of its own where the platform has threads (BesideThread.cpp), and
// otherwise when it is awaited (BesideInline.cpp). The work must touch nothing the caller uses
// until it has been awaited.
class Beside {
public:
    explicit Beside(std::function<void()> work);
    // Waits for work still running and drops what it threw. Where there are no threads, work
    // that was never awaited is never done.
    ~Beside();
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;

    // Waits for the work to end, then throws again what it threw; once.
    void Await();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kostibal::ui
