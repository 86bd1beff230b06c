// Long seeded streams of pointer events and idle passes, with the board checked after each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "PointerPlay.h"

namespace kostibal {
namespace {

using testing::PlayEvent;
using testing::PointerPlay;
using testing::StartBoard;

class RandomPlay {
public:
    RandomPlay(uint32_t seed, bool nearWin)
        : seed_(seed), random_(seed), play_(nearWin ? StartBoard::NearWin : StartBoard::Start) {
        // The box's modal loop delivers a few pointer events, never an idle pass.
        play_.WhileBoxOpen([this] {
            const int count = Uniform(0, 6);
            for (int i = 0; i < count; ++i) {
                const PlayEvent event = Next(false);
                play_.Deliver(event, [&] { Check(event, " (inside the win box)"); });
            }
        });
    }

    void Run(int events) {
        for (index_ = 0; index_ < events && !failed_; ++index_) {
            const PlayEvent event = Next(true);
            play_.Deliver(event, [&] { Check(event, ""); });
        }
    }
    int Completed() const { return play_.Completed(); }
    int Boxes() const { return play_.Boxes(); }

private:
    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    PlayEvent Next(bool allowIdle) {
        PlayEvent event;
        const int roll = Uniform(0, 99);
        if (allowIdle && roll < 45) {
            return event;
        }
        event.Kind = roll < 60 ? PlayEvent::Press : roll < 90 ? PlayEvent::Move : PlayEvent::Release;
        const int buttonRoll = Uniform(0, 9);
        event.Button = buttonRoll < 7   ? MouseButton::Left
                       : buttonRoll < 9 ? MouseButton::Right
                                        : MouseButton::Middle;
        if (Uniform(0, 3) == 0) {
            // Anywhere, far outside the window too.
            event.X = Uniform(-5000, 5000);
            event.Y = Uniform(-5000, 5000);
        } else {
            // Near the last point, so that drags leave their pieces by a little or a lot.
            event.X = lastX_ + Uniform(-160, 160);
            event.Y = lastY_ + Uniform(-160, 160);
            if (Uniform(0, 9) == 0) {
                event.X = Uniform(0, 407);
                event.Y = Uniform(0, 507);
            }
        }
        lastX_ = std::clamp(event.X, -200, 600);
        lastY_ = std::clamp(event.Y, -200, 700);
        return event;
    }

    void Check(const PlayEvent& event, const char* where) {
        const std::string fault = play_.Fault();
        if (!fault.empty()) {
            failed_ = true;
            ADD_FAILURE() << "seed " << seed_ << ", event #" << index_ << " " << event.Describe()
                          << where << ": " << fault;
        }
    }

    uint32_t seed_;
    std::mt19937 random_;
    PointerPlay play_;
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
