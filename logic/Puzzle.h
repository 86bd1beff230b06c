// The puzzle: the ten pieces, the session record, the slide stepper and the drag gesture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "BoardGeometry.h"
#include "Piece.h"
#include "Pointer.h"
#include "PuzzleSession.h"
#include "PuzzleWindow.h"

namespace kostibal {

inline constexpr std::size_t PieceCount = 10;

// The ten pieces at their start positions, in PieceOrder: Image1 first, Image10 last.
constexpr std::array<Piece, PieceCount> StartPieces() {
    return {{
        {"Image1", 104, 4, 200, 200, Tile::Yellow},
        {"Image2", 4, 204, 100, 200, Tile::Red},
        {"Image3", 4, 4, 100, 200, Tile::Red},
        {"Image4", 304, 204, 100, 200, Tile::Red},
        {"Image5", 304, 4, 100, 200, Tile::Red},
        {"Image6", 204, 304, 100, 100, Tile::Blue},
        {"Image7", 104, 304, 100, 100, Tile::Blue},
        {"Image8", 4, 404, 100, 100, Tile::Blue},
        {"Image9", 304, 404, 100, 100, Tile::Blue},
        {"Image10", 104, 204, 200, 100, Tile::Green},
    }};
}

inline constexpr std::string_view CaptionPrefix = "Kostibal: ";
inline constexpr std::string_view WinText = "Gratulujeme!";
inline constexpr std::string_view WinCaption = "Od kostibalu:";

// The board model with its stepper and gesture. The window owns one, calls its handlers, and
// is reached from here only through the PuzzleWindow it was built with.
class Puzzle {
public:
    explicit Puzzle(PuzzleWindow& window);
    Puzzle(const Puzzle&) = delete;
    Puzzle& operator=(const Puzzle&) = delete;

    // The pieces in PieceOrder, the fixed order of the collision scan.
    std::array<Piece, PieceCount>& Pieces() { return pieces_; }
    const std::array<Piece, PieceCount>& Pieces() const { return pieces_; }
    // The piece called name (Image1 ... Image10), or nullptr.
    Piece* FindPiece(std::string_view name);

    PuzzleSession& Session() { return session_; }
    const PuzzleSession& Session() const { return session_; }

    // True while the active piece is on its way to a target it has not reached.
    bool SlideRunning() const;

    // The drag gesture, shared by all ten pieces; x and y are relative to sender's top-left.
    void Image8MouseDown(Piece& sender, MouseButton button, ShiftState shift, int32_t x, int32_t y);
    void Image8MouseMove(Piece& sender, ShiftState shift, int32_t x, int32_t y);
    void Image8MouseUp(Piece& sender, MouseButton button, ShiftState shift, int32_t x, int32_t y);

    // The idle handler: one 5-pixel step of the active piece towards its target.
    void SlideStep(bool& done);
    // Tests the active piece's target rectangle against other; a hit cancels the slide by
    // rewriting all four values to the active piece's current position.
    bool PieceFits(const Piece& other, int32_t& newTop, int32_t& newLeft, int32_t& targetTop,
                   int32_t& targetLeft);

private:
    void SetTop(Piece& piece, int32_t top);
    void SetLeft(Piece& piece, int32_t left);

    PuzzleWindow& window_;
    std::array<Piece, PieceCount> pieces_ = StartPieces();
    PuzzleSession session_;
};

}  // namespace kostibal
