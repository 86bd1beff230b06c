// The board's invariants under any stream of pointer events and idle passes, checked after each
// one: shared by the seeded random test and the fuzzers.
#pragma once

#include <array>
#include <cstdlib>
#include <string>

#include "Harness.h"

namespace kostibal::testing {

// Remembers where each piece last rested and how many slides have completed, and tells after
// each event whether the board, the count and the caption are still what the player may see:
// pieces on the field, none overlapping, none resting between cells, only the active piece
// moved, every completed slide one cell long and counted exactly once, a running slide driven
// by an installed stepper.
class BoardWatch {
public:
    explicit BoardWatch(const Puzzle& puzzle) : puzzle_(puzzle) {
        for (std::size_t i = 0; i < rest_.size(); ++i) {
            rest_[i] = puzzle_.Pieces()[i].Bounds();
        }
    }

    // Empty while everything holds, else what broke. caption is the window's title now;
    // stepperInstalled whether the idle slot holds a handler. Cheap while all is well, for the
    // fuzzers call it after every event.
    std::string Fault(const std::string& caption, bool stepperInstalled) {
        std::string out;
        if (!Legal()) {
            out += BoardFault(puzzle_);
        }
        const Piece* active = puzzle_.Session().ActivePiece;
        const bool running = puzzle_.SlideRunning();
        for (std::size_t i = 0; i < rest_.size(); ++i) {
            const Piece& piece = puzzle_.Pieces()[i];
            const bool sliding = &piece == active && running;
            if (piece.Bounds() != rest_[i] && &piece != active) {
                out += std::string(piece.Name) + " moved but is not the active piece; ";
            }
            if (!sliding && !OnGrid(piece)) {
                out += std::string(piece.Name) + " rests off the grid at (" +
                       std::to_string(piece.Left) + ", " + std::to_string(piece.Top) + "); ";
            }
            // A piece at rest somewhere new has completed exactly one slide of one cell.
            if (!sliding && OnGrid(piece) && piece.Bounds() != rest_[i]) {
                const int32_t dx = std::abs(piece.Left - rest_[i].Left);
                const int32_t dy = std::abs(piece.Top - rest_[i].Top);
                if (dx + dy != BoardGeometry::CellSize || (dx != 0 && dy != 0)) {
                    out += std::string(piece.Name) + " jumped more than one cell; ";
                }
                ++completed_;
                caption_ = "Kostibal: " + std::to_string(completed_);
                rest_[i] = piece.Bounds();
            }
        }
        if (puzzle_.Session().MoveCount != completed_) {
            out += "MoveCount " + std::to_string(puzzle_.Session().MoveCount) + " after " +
                   std::to_string(completed_) + " completed slides; ";
        }
        if (caption != caption_) {
            out += "caption \"" + caption + "\", expected \"" + caption_ + "\"; ";
        }
        if (running && !stepperInstalled) {
            out += "a slide is under way with no stepper installed; ";
        }
        return out;
    }

    int Completed() const { return completed_; }

private:
    // Every piece inside the field and no two overlapping; BoardFault says what is wrong.
    bool Legal() const {
        const auto& pieces = puzzle_.Pieces();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Rect a = pieces[i].Bounds();
            if (a.Left < BoardGeometry::FieldLeft || a.Top < BoardGeometry::FieldTop ||
                a.Right > BoardGeometry::FieldRight || a.Bottom > BoardGeometry::FieldBottom) {
                return false;
            }
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                const Rect b = pieces[j].Bounds();
                if (a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom) {
                    return false;
                }
            }
        }
        return true;
    }

    const Puzzle& puzzle_;
    std::array<Rect, PieceCount> rest_{};
    int completed_ = 0;
    std::string caption_ = "Kostibal";  // what the caption must read after completed_ slides
};

// A legal board with the large square right above the exit, one push from the box.
inline void PlaceNearWin(Puzzle& puzzle) {
    Place(puzzle, "Image1", 104, 304);
    Place(puzzle, "Image7", 104, 4);
    Place(puzzle, "Image6", 204, 4);
}

}  // namespace kostibal::testing
