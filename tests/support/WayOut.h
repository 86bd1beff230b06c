// The solver's way out played on a running game as a player plays it, one counted slide after
// another, for the whole-game tests of every desktop. Apart from PieceDrag.h, as only the
// programs that link the solver may include it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "PieceDrag.h"
#include "Solver.h"

namespace kostibal::e2e {

// Plays moves from the start position: each slide is the drag DragPastEdge makes, given to drag,
// and is waited for with waitForCaption until the caption counts it; the next slide would be
// ignored while this one runs. pieces ends with every piece where the way out leaves it. Returns
// waitForCaption's complaint, naming the move after which it came, or an empty string once every
// move has been counted.
template <typename Drag, typename WaitForCaption>
std::string PlayWayOut(const std::vector<SolverMove>& moves, std::map<std::string, Area>& pieces,
                       Drag&& drag, WaitForCaption&& waitForCaption) {
    pieces.clear();
    for (const StartPiece& piece : StartPieces) {
        pieces[std::string(piece.Name)] = piece.Bounds;
    }
    int count = 0;
    for (const SolverMove& move : moves) {
        drag(DragPastEdge(pieces, move.Piece, move.DLeft, move.DTop));
        ++count;
        const std::string complaint = waitForCaption("Kostibal: " + std::to_string(count));
        if (!complaint.empty()) {
            return "after " + Describe(move) + ": " + complaint;
        }
    }
    return {};
}

}  // namespace kostibal::e2e
