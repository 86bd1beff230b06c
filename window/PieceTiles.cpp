// Tile pictures: sizes and colours per tile, and the pixel rule that draws the bevel.
#include "PieceTiles.h"

namespace kostibal {

namespace {

// Draws a tile from a size and three colours chosen by its kind. DesignOf holds that table,
// ColorsOf hands out its colours alone, and MakeTile turns them into a palette and picks an index
// for each pixel from its position.
struct TileDesign {
    int Width, Height;
    TileColors Colors;
};

TileDesign DesignOf(Tile tile) {
    switch (tile) {
        case Tile::Yellow:
            return {32, 32, {{0xFF, 0xC3, 0x00}, {0xAA, 0x82, 0x00}, {0xFB, 0xFF, 0x00}}};
        case Tile::Red:
            return {16, 32, {{0xAA, 0x00, 0x00}, {0x7F, 0x00, 0x00}, {0xFF, 0x00, 0x00}}};
        case Tile::Blue:
            return {16, 16, {{0x00, 0x00, 0xFF}, {0x00, 0x00, 0x80}, {0x00, 0x7F, 0xFF}}};
        case Tile::Green:
            return {32, 16, {{0x00, 0xBF, 0x00}, {0x00, 0x7F, 0x00}, {0x00, 0xFF, 0x00}}};
    }
    return {16, 16, {}};
}

}  // namespace

TileColors ColorsOf(Tile tile) { return DesignOf(tile).Colors; }

ui::Bitmap MakeTile(Tile tile) {
    const TileDesign design = DesignOf(tile);
    const int w = design.Width;
    const int h = design.Height;
    // The palette order must match TileIndex, whose values the loop stores as pixels.
    ui::Bitmap picture(w, h, {design.Colors.Face, design.Colors.Dark, design.Colors.Light});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            TileIndex index = TileFace;
            // The rows are tested before the columns and so decide the corners: 16 wide, the top
            // row is dark for x 0 to 14 and face at 15, the bottom row face at 0 and light from 1.
            if (y == 0) {
                index = x <= w - 2 ? TileDark : TileFace;
            } else if (y == h - 1) {
                index = x >= 1 ? TileLight : TileFace;
            } else if (x == 0) {
                index = TileDark;
            } else if (x == w - 1) {
                index = TileLight;
            }
            picture.SetPixel(x, y, index);
        }
    }
    return picture;
}

}  // namespace kostibal
