// The four bevelled piece pictures, generated from their pixel rule.
#pragma once

#include "Piece.h"
#include "ui/Bitmap.h"

namespace kostibal {

// Palette entries of a tile picture.
enum TileIndex : uint8_t { TileFace = 0, TileDark = 1, TileLight = 2 };

// The picture of a tile: 8 bits per pixel, three used colour entries, a one-pixel dark edge
// along the top and left, a light edge along the bottom and right, face-coloured top-right and
// bottom-left corners.
ui::Bitmap MakeTile(Tile tile);

// The face, dark and light colours of a tile, in TileIndex order.
struct TileColors {
    ui::Color Face, Dark, Light;
};
TileColors ColorsOf(Tile tile);

}  // namespace kostibal
