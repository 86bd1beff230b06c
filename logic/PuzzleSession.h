// The drag-and-slide state shared by the press, move and idle handlers.
#pragma once

#include <cstdint>

#include "Piece.h"

namespace kostibal {

// One record per window, zeroed when the window is built and never saved.
struct PuzzleSession {
    bool Dragging = false;  // a press on a piece has been seen and its release has not
    int32_t PressX = 0;     // the press point, in the pressed piece's own coordinates
    int32_t PressY = 0;
    int32_t TargetTop = 0;  // where the active piece is sliding to
    int32_t TargetLeft = 0;
    Piece* ActivePiece = nullptr;  // the piece last pressed; the only piece that ever moves
    int32_t MoveCount = 0;         // completed slides since the window was created
};

}  // namespace kostibal
