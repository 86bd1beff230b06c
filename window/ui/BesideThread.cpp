// Work beside the caller on a thread of its own, for the desktops.
#include <exception>
#include <thread>
#include <utility>

#include "Beside.h"

namespace kostibal::ui {

struct Beside::State {
    // Set by the worker and read only after the join, so it needs no lock.
    std::exception_ptr error;
    std::thread thread;
};

Beside::Beside(std::function<void()> work) : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.thread = std::thread([&state, work = std::move(work)] {
        // An exception leaving the thread's function would end the program through std::terminate,
        // so it is kept for Await.
        try {
            work();
        } catch (...) {
            state.error = std::current_exception();
        }
    });
}

Beside::~Beside() {
    // Destroying a std::thread that is still joinable terminates too; after Await it no longer is.
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
}

void Beside::Await() {
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
    if (std::exception_ptr error = std::exchange(state_->error, nullptr)) {
        std::rethrow_exception(error);
    }
}

}  // namespace kostibal::ui
