// One sliding block: its identity, its pixel rectangle and the picture it shows.
#pragma once

#include <cstdint>
#include <string_view>

namespace kostibal {

// Which of the four pictures a piece shows; the colour tells the shape.
enum class Tile { Yellow, Red, Blue, Green };

// A rectangle as left, top, right and bottom, right and bottom exclusive.
struct Rect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    // The containment rule: the right and bottom edges are outside.
    constexpr bool Contains(int32_t x, int32_t y) const {
        return Left <= x && x < Right && Top <= y && y < Bottom;
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A piece's position is its rectangle in the client area; there is no grid array.
struct Piece {
    std::string_view Name;  // Image1 ... Image10
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;   // fixed for the life of the piece
    int32_t Height = 0;  // fixed for the life of the piece
    Tile TileKind = Tile::Blue;

    constexpr Rect Bounds() const { return {Left, Top, Left + Width, Top + Height}; }
    constexpr bool Contains(int32_t x, int32_t y) const { return Bounds().Contains(x, y); }
};

}  // namespace kostibal
