// Building the board and the piece updates that keep the window informed.
#include "Puzzle.h"

namespace kostibal {

Puzzle::Puzzle(PuzzleWindow& window) : window_(window) {}

Piece* Puzzle::FindPiece(std::string_view name) {
    for (Piece& piece : pieces_) {
        if (piece.Name == name) {
            return &piece;
        }
    }
    return nullptr;
}

// No flag is stored: a press sets the target to the piece's own position, so this turns true only
// once a drag shifts the target, say Top 304 against TargetTop 404.
bool Puzzle::SlideRunning() const {
    const Piece* active = session_.ActivePiece;
    return active != nullptr &&
           (active->Left != session_.TargetLeft || active->Top != session_.TargetTop);
}

void Puzzle::SetTop(Piece& piece, int32_t top) {
    // Taken before the write, because afterwards Bounds() gives only the new place and PieceMoved
    // is passed the old one.
    const Rect previous = piece.Bounds();
    piece.Top = top;
    window_.PieceMoved(piece, previous);
}

void Puzzle::SetLeft(Piece& piece, int32_t left) {
    const Rect previous = piece.Bounds();
    piece.Left = left;
    window_.PieceMoved(piece, previous);
}

}  // namespace kostibal
