// Work "beside" the caller where there are no threads, as in a web page built without them:
// it is done when it is awaited, so that the caller's order of events stays the same.
#include <exception>

#include <utility>

#include "Beside.h"

namespace kostibal::ui {

struct Beside::State {
    std::function<void()> work;
};

Beside::Beside(std::function<void()> work) : state_(std::make_unique<State>()) {
    state_->work = std::move(work);
}

// Work never awaited is never done: nobody waits for what it makes.
Beside::~Beside() = default;

void Beside::Await() {
    if (std::function<void()> work = std::exchange(state_->work, nullptr)) {
        work();
    }
}

}  // namespace kostibal::ui
