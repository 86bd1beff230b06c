// The slide stepper: one 5-pixel step per idle pass, with the win, bounds and collision rules.
#include <string>

#include "Puzzle.h"

namespace kostibal {

void Puzzle::SlideStep(bool& done) {
    // The step keeps hold of the piece it started with: the win box below runs a modal loop
    // that may deliver pointer events, and none of them may switch the piece mid-step.
    if (session_.ActivePiece == nullptr) {
        window_.RemoveIdleHandler();
        done = true;
        return;
    }
    Piece& active = *session_.ActivePiece;
    constexpr int32_t step = BoardGeometry::StepSize;
    // The Top of the large square when it stands on the bottom row, right above the exit.
    constexpr int32_t AboveExitTop = BoardGeometry::FieldBottom - 2 * BoardGeometry::CellSize;

    int32_t newTop = active.Top;
    int32_t newLeft = active.Left;
    bool ok = true;

    if (active.Top < session_.TargetTop) {
        newTop = active.Top + step;
    } else if (active.Top > session_.TargetTop) {
        newTop = active.Top - step;
    }
    if (active.Left < session_.TargetLeft) {
        newLeft = active.Left + step;
    } else if (active.Left > session_.TargetLeft) {
        newLeft = active.Left - step;
    }

    // The win test comes before the bounds tests, so the push out over the exit is greeted
    // even though the bounds then refuse it.
    if (&active == &pieces_[0] && newLeft == BoardGeometry::ExitLeft && newTop > AboveExitTop) {
        window_.ShowMessageBox(std::string(WinText), std::string(WinCaption));
    }

    if (newLeft < BoardGeometry::FieldLeft || newLeft + active.Width > BoardGeometry::FieldRight) {
        newLeft = active.Left;
        session_.TargetLeft = active.Left;
        ok = false;
    }
    if (newTop < BoardGeometry::FieldTop || newTop + active.Height > BoardGeometry::FieldBottom) {
        newTop = active.Top;
        session_.TargetTop = active.Top;
        ok = false;
    }

    if (ok) {
        for (const Piece& other : pieces_) {
            ok = PieceFits(other, newTop, newLeft, session_.TargetTop, session_.TargetLeft);
            if (!ok) {
                break;
            }
        }
    }

    // Applied on every call, a refused step included: it then writes back where the piece is.
    SetTop(active, newTop);
    SetLeft(active, newLeft);
    window_.RepaintNow(active);

    if (!ok) {
        window_.RemoveIdleHandler();
        done = true;
    } else if (session_.TargetTop != newTop || session_.TargetLeft != newLeft) {
        done = false;
    } else {
        window_.RemoveIdleHandler();
        done = true;
        ++session_.MoveCount;
        window_.SetCaption(std::string(CaptionPrefix) + std::to_string(session_.MoveCount));
    }
}

bool Puzzle::PieceFits(const Piece& other, int32_t& newTop, int32_t& newLeft, int32_t& targetTop,
                       int32_t& targetLeft) {
    const Piece& active = *session_.ActivePiece;
    if (&other == &active) {
        return true;
    }
    bool result = true;
    const Rect blocker = other.Bounds();
    // Each corner is computed from the target as it stands when its test runs: after a hit
    // the remaining corners are those of the active piece's current rectangle.
    const auto hit = [&](int32_t x, int32_t y) {
        if (blocker.Contains(x, y)) {
            newTop = active.Top;
            targetTop = active.Top;
            newLeft = active.Left;
            targetLeft = active.Left;
            result = false;
        }
    };
    hit(targetLeft, targetTop);
    hit(targetLeft + active.Width - 1, targetTop + active.Height - 1);
    hit(targetLeft, targetTop + active.Height - 1);
    hit(targetLeft + active.Width - 1, targetTop);
    return result;
}

}  // namespace kostibal
