// Long seeded streams of pointer events and idle passes, with the board checked after each one.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "BoardWatch.h"

namespace kostibal {
namespace {

using testing::FakePlatform;
using testing::FakeWindow;

// One generated event, kept so that a failure can say what broke the board.
struct Event {
    enum Kind { Press, Move, Release, Idle } kind = Idle;
    MouseButton button = MouseButton::Left;
    int32_t x = 0, y = 0;

    std::string Describe() const {
        static const char* const kinds[] = {"press", "move", "release", "idle pass"};
        static const char* const buttons[] = {"left", "right", "middle"};
        std::ostringstream out;
        out << kinds[kind];
        if (kind == Press || kind == Release) {
            out << " " << buttons[static_cast<int>(button)];
        }
        if (kind != Idle) {
            out << " at (" << x << ", " << y << ")";
        }
        return out.str();
    }
};

class RandomPlay {
public:
    RandomPlay(uint32_t seed, bool nearWin) : seed_(seed), random_(seed) {
        if (nearWin) {
            testing::PlaceNearWin(puzzle_);
        }
        watch_.emplace(puzzle_);
        // The box's modal loop delivers a few pointer events, never an idle pass.
        window_.WhileBoxOpen = [this] {
            const int count = Uniform(0, 6);
            for (int i = 0; i < count; ++i) {
                Event event = Next(false);
                Deliver(event);
                Check(event, " (inside the win box)");
            }
        };
    }

    void Run(int events) {
        for (index_ = 0; index_ < events && !failed_; ++index_) {
            const Event event = Next(true);
            Deliver(event);
            Check(event, "");
        }
    }
    int Completed() const { return watch_->Completed(); }
    int Boxes() const { return window_.Boxes; }

private:
    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    Event Next(bool allowIdle) {
        Event event;
        const int roll = Uniform(0, 99);
        if (allowIdle && roll < 45) {
            return event;
        }
        event.kind = roll < 60 ? Event::Press : roll < 90 ? Event::Move : Event::Release;
        const int buttonRoll = Uniform(0, 9);
        event.button = buttonRoll < 7   ? MouseButton::Left
                       : buttonRoll < 9 ? MouseButton::Right
                                        : MouseButton::Middle;
        if (Uniform(0, 3) == 0) {
            // Anywhere, far outside the window too.
            event.x = Uniform(-5000, 5000);
            event.y = Uniform(-5000, 5000);
        } else {
            // Near the last point, so that drags leave their pieces by a little or a lot.
            event.x = lastX_ + Uniform(-160, 160);
            event.y = lastY_ + Uniform(-160, 160);
            if (Uniform(0, 9) == 0) {
                event.x = Uniform(0, 407);
                event.y = Uniform(0, 507);
            }
        }
        lastX_ = std::clamp(event.x, -200, 600);
        lastY_ = std::clamp(event.y, -200, 700);
        return event;
    }

    void Deliver(const Event& event) {
        switch (event.kind) {
            case Event::Press: platform_.Press(event.button, event.x, event.y); break;
            case Event::Move: platform_.Move(event.x, event.y); break;
            case Event::Release: platform_.Release(event.button, event.x, event.y); break;
            case Event::Idle: window_.IdlePass(); break;
        }
    }

    void Check(const Event& event, const char* where) {
        const std::string fault = watch_->Fault(window_.Caption, static_cast<bool>(window_.Idle));
        if (!fault.empty()) {
            failed_ = true;
            ADD_FAILURE() << "seed " << seed_ << ", event #" << index_ << " " << event.Describe()
                          << where << ": " << fault;
        }
    }

    uint32_t seed_;
    std::mt19937 random_;
    FakeWindow window_;
    Puzzle puzzle_{window_};
    FakePlatform platform_{puzzle_};
    std::optional<testing::BoardWatch> watch_;  // made once the start board is laid
    int32_t lastX_ = 200, lastY_ = 250;
    int index_ = 0;
    bool failed_ = false;
};

TEST(RandomPlay, BoardStaysConsistentUnderAnyPointerStream) {
    int totalSlides = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomPlay play(seed, false);
        play.Run(20000);
        totalSlides += play.Completed();
    }
    // The streams must really play, or the checks above prove nothing.
    EXPECT_GT(totalSlides, 500);
}

TEST(RandomPlay, WinBoxDeliveringEventsKeepsTheBoardConsistent) {
    int boxes = 0;
    for (uint32_t seed = 1000; seed < 1040; ++seed) {
        RandomPlay play(seed, true);
        play.Run(5000);
        boxes += play.Boxes();
    }
    EXPECT_GT(boxes, 20);
}

}  // namespace
}  // namespace kostibal
