// Long seeded streams of pointer events and idle passes, with the board checked after each one.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "Harness.h"

namespace kostibal {
namespace {

using testing::BoardFault;
using testing::FakePlatform;
using testing::FakeWindow;
using testing::OnGrid;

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
            testing::Place(puzzle_, "Image1", 104, 304);
            testing::Place(puzzle_, "Image7", 104, 4);
            testing::Place(puzzle_, "Image6", 204, 4);
        }
        for (std::size_t i = 0; i < rest_.size(); ++i) {
            rest_[i] = puzzle_.Pieces()[i].Bounds();
        }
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
    int Completed() const { return completed_; }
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
        const std::string fault = Fault();
        if (!fault.empty()) {
            failed_ = true;
            ADD_FAILURE() << "seed " << seed_ << ", event #" << index_ << " " << event.Describe()
                          << where << ": " << fault;
        }
    }

    std::string Fault() {
        std::ostringstream out;
        out << BoardFault(puzzle_);
        const Piece* active = puzzle_.Session().ActivePiece;
        for (std::size_t i = 0; i < rest_.size(); ++i) {
            const Piece& piece = puzzle_.Pieces()[i];
            const bool sliding = &piece == active && puzzle_.SlideRunning();
            if (piece.Bounds() != rest_[i] && &piece != active) {
                out << piece.Name << " moved but is not the active piece; ";
            }
            if (!sliding && !OnGrid(piece)) {
                out << piece.Name << " rests off the grid at (" << piece.Left << ", " << piece.Top
                    << "); ";
            }
            // A piece at rest somewhere new has completed exactly one slide of one cell.
            if (!sliding && OnGrid(piece) && piece.Bounds() != rest_[i]) {
                const int32_t dx = std::abs(piece.Left - rest_[i].Left);
                const int32_t dy = std::abs(piece.Top - rest_[i].Top);
                if (dx + dy != BoardGeometry::CellSize || (dx != 0 && dy != 0)) {
                    out << piece.Name << " jumped more than one cell; ";
                }
                ++completed_;
                rest_[i] = piece.Bounds();
            }
        }
        if (puzzle_.Session().MoveCount != completed_) {
            out << "MoveCount " << puzzle_.Session().MoveCount << " after " << completed_
                << " completed slides; ";
        }
        const std::string caption =
            completed_ == 0 ? "Kostibal" : "Kostibal: " + std::to_string(completed_);
        if (window_.Caption != caption) {
            out << "caption \"" << window_.Caption << "\", expected \"" << caption << "\"; ";
        }
        if (puzzle_.SlideRunning() && !window_.Idle) {
            out << "a slide is under way with no stepper installed; ";
        }
        return out.str();
    }

    uint32_t seed_;
    std::mt19937 random_;
    FakeWindow window_;
    Puzzle puzzle_{window_};
    FakePlatform platform_{puzzle_};
    std::array<Rect, PieceCount> rest_{};
    int32_t lastX_ = 200, lastY_ = 250;
    int index_ = 0;
    int completed_ = 0;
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
