// The drag gesture: a press grips a piece, a move beyond its edge picks a one-cell target.
#include <cstdlib>

#include "Puzzle.h"

namespace kostibal {

void Puzzle::Image8MouseDown(Piece& sender, MouseButton, ShiftState, int32_t x, int32_t y) {
    // A press during a slide is ignored so that no piece stops between cells: the running
    // slide finishes on the grid and is counted.
    if (SlideRunning()) {
        return;
    }
    session_.Dragging = true;
    session_.PressX = x;
    session_.PressY = y;
    session_.ActivePiece = &sender;
    session_.TargetLeft = sender.Left;
    session_.TargetTop = sender.Top;
}

void Puzzle::Image8MouseMove(Piece& sender, ShiftState, int32_t x, int32_t y) {
    if (!session_.Dragging) {
        return;
    }
    // Moves while the active piece slides, and moves on any other piece, land here. The second
    // test alone would not do for the latter: a slide into an occupied cell waits for the
    // stepper to refuse it, and until then its target is where the blocker stands.
    if (&sender != session_.ActivePiece || sender.Left != session_.TargetLeft ||
        sender.Top != session_.TargetTop) {
        return;
    }
    // The pointer is still over the piece. Tested piece-relative, which is the containment
    // rule without the overflow that adding far-off coordinates to Left and Top could cause.
    if (0 <= x && x < sender.Width && 0 <= y && y < sender.Height) {
        return;
    }
    const int64_t dx = int64_t{x} - session_.PressX;
    const int64_t dy = int64_t{y} - session_.PressY;
    constexpr int32_t cell = BoardGeometry::CellSize;
    // Vertical only when strictly dominant, so a diagonal tie goes horizontal.
    if (std::llabs(dy) > std::llabs(dx)) {
        if (dy > 0) {
            session_.TargetTop = sender.Top + cell;
        } else {
            session_.TargetTop = sender.Top - cell;
        }
    } else if (dx > 0) {
        session_.TargetLeft = sender.Left + cell;
    } else if (dx < 0) {
        session_.TargetLeft = sender.Left - cell;
    } else {
        // The pointer is back on the grip point, and that lies outside the piece: a press of
        // another button while the left one held the piece moved the grip there. There is no
        // direction to slide in, and a stepper started now would count a slide that never was.
        return;
    }
    window_.InstallIdleHandler([this](bool& done) { SlideStep(done); });
}

void Puzzle::Image8MouseUp(Piece&, MouseButton, ShiftState, int32_t, int32_t) {
    // A slide already running is not cancelled; it runs to its end.
    session_.Dragging = false;
}

}  // namespace kostibal
