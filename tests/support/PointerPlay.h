// Pointer events and idle passes played into the puzzle logic through the recording fake, with
// the board watched after each one: what the seeded random test and the logic fuzzer share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "BoardWatch.h"
#include "Harness.h"

namespace kostibal::testing {

// One event for the logic, kept so that a failure can say what led to it.
struct PlayEvent {
    enum What { Idle, IdleUntilRest, Press, Move, Release, Click } Kind = Idle;
    MouseButton Button = MouseButton::Left;
    // Straight to a piece in its own coordinates, as a captured pointer delivers them, rather
    // than in window coordinates to the piece under the point.
    bool Direct = false;
    std::size_t Piece = 0;  // for a direct event
    int32_t X = 0, Y = 0;

    bool IsIdle() const { return Kind == Idle || Kind == IdleUntilRest; }

    std::string Describe() const {
        static const char* const kinds[] = {"idle pass", "idle until rest", "press",
                                            "move",      "release",         "click"};
        static const char* const buttons[] = {"left", "right", "middle"};
        std::string text = kinds[Kind];
        if (!IsIdle()) {
            if (Kind != Move) {
                text += std::string(" ") + buttons[static_cast<int>(Button)];
            }
            text += (Direct ? " to Image" + std::to_string(Piece + 1) + " at (" : " at (") +
                    std::to_string(X) + ", " + std::to_string(Y) + ")";
        }
        return text;
    }
};

enum class StartBoard {
    Start,
    NearWin,           // the large square one push from the box (PlaceNearWin)
    SquareBesideExit,  // the large square in the bottom-left corner
};

// The logic in its recording fake window, fed PlayEvents and watched by a BoardWatch.
class PointerPlay {
public:
    explicit PointerPlay(StartBoard board) {
        switch (board) {
            case StartBoard::Start: break;
            case StartBoard::NearWin: PlaceNearWin(puzzle_); break;
            case StartBoard::SquareBesideExit:
                Place(puzzle_, "Image1", 4, 304);
                Place(puzzle_, "Image2", 104, 4);
                Place(puzzle_, "Image7", 204, 4);
                Place(puzzle_, "Image6", 204, 104);
                Place(puzzle_, "Image8", 204, 304);
                break;
        }
        watch_.emplace(puzzle_);
    }
    PointerPlay(const PointerPlay&) = delete;
    PointerPlay& operator=(const PointerPlay&) = delete;

    // Delivers event, calling afterEach after every single call into the logic it makes: a
    // click is a press, a move and a release; an idle pass until rest is one stepper call per
    // pass, as the loop makes them, at most 25 (a slide takes 20).
    template <typename Step>
    void Deliver(const PlayEvent& event, Step&& afterEach) {
        switch (event.Kind) {
            case PlayEvent::Idle:
                window_.IdlePass();
                afterEach();
                break;
            case PlayEvent::IdleUntilRest:
                for (int pass = 0; pass < 25 && window_.Idle; ++pass) {
                    const bool done = window_.IdlePass();
                    afterEach();
                    if (done) {
                        break;
                    }
                }
                break;
            case PlayEvent::Press:
            case PlayEvent::Move:
            case PlayEvent::Release:
                Pointer(event.Kind, event);
                afterEach();
                break;
            case PlayEvent::Click:
                for (const PlayEvent::What kind :
                     {PlayEvent::Press, PlayEvent::Move, PlayEvent::Release}) {
                    Pointer(kind, event);
                    afterEach();
                }
                break;
        }
    }

    // Empty while the board, the count and the caption are what the player may see, else what
    // broke (BoardWatch::Fault).
    std::string Fault() { return watch_->Fault(window_.Caption, static_cast<bool>(window_.Idle)); }

    // What the win box's modal loop delivers while it is open; it runs no idle pass.
    void WhileBoxOpen(std::function<void()> events) { window_.WhileBoxOpen = std::move(events); }

    const Puzzle& Board() const { return puzzle_; }
    int Completed() const { return watch_->Completed(); }
    int Boxes() const { return window_.Boxes; }

private:
    void Pointer(PlayEvent::What kind, const PlayEvent& event) {
        if (event.Direct) {
            Piece& piece = puzzle_.Pieces()[event.Piece];
            switch (kind) {
                case PlayEvent::Press:
                    puzzle_.Image8MouseDown(piece, event.Button, {}, event.X, event.Y);
                    break;
                case PlayEvent::Move: puzzle_.Image8MouseMove(piece, {}, event.X, event.Y); break;
                default: puzzle_.Image8MouseUp(piece, event.Button, {}, event.X, event.Y); break;
            }
        } else {
            switch (kind) {
                case PlayEvent::Press: platform_.Press(event.Button, event.X, event.Y); break;
                case PlayEvent::Move: platform_.Move(event.X, event.Y); break;
                default: platform_.Release(event.Button, event.X, event.Y); break;
            }
        }
    }

    FakeWindow window_;
    Puzzle puzzle_{window_};
    FakePlatform platform_{puzzle_};
    std::optional<BoardWatch> watch_;  // made once the start board is laid
};

}  // namespace kostibal::testing
