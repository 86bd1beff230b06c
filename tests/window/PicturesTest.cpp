// The generated pictures: the four tiles' pixel rule and palette, and the window icon.
#include <gtest/gtest.h>

#include <set>

#include "GlobeIcon.h"
#include "PieceTiles.h"

namespace kostibal {
namespace {

TEST(Pictures, TilesFollowThePixelRuleInThreeExactColours) {
    const struct {
        Tile tile;
        int w, h;
        ui::Color face, dark, light;
    } cases[] = {
        {Tile::Yellow, 32, 32, {0xFF, 0xC3, 0x00}, {0xAA, 0x82, 0x00}, {0xFB, 0xFF, 0x00}},
        {Tile::Red, 16, 32, {0xAA, 0x00, 0x00}, {0x7F, 0x00, 0x00}, {0xFF, 0x00, 0x00}},
        {Tile::Blue, 16, 16, {0x00, 0x00, 0xFF}, {0x00, 0x00, 0x80}, {0x00, 0x7F, 0xFF}},
        {Tile::Green, 32, 16, {0x00, 0xBF, 0x00}, {0x00, 0x7F, 0x00}, {0x00, 0xFF, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tile));
        const ui::Bitmap tile = MakeTile(c.tile);
        ASSERT_EQ(tile.Width(), c.w);
        ASSERT_EQ(tile.Height(), c.h);
        EXPECT_EQ(SDL_BITSPERPIXEL(tile.Surface()->format), 8);
        EXPECT_EQ(SDL_GetSurfacePalette(tile.Surface())->ncolors, 256);
        EXPECT_EQ(tile.PaletteColor(TileFace), c.face);
        EXPECT_EQ(tile.PaletteColor(TileDark), c.dark);
        EXPECT_EQ(tile.PaletteColor(TileLight), c.light);
        std::set<int> used;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                int expected = TileFace;
                if (y == 0 && x < c.w - 1) {
                    expected = TileDark;
                } else if (y == c.h - 1 && x > 0) {
                    expected = TileLight;
                } else if (y != 0 && y != c.h - 1 && x == 0) {
                    expected = TileDark;
                } else if (y != 0 && y != c.h - 1 && x == c.w - 1) {
                    expected = TileLight;
                }
                ASSERT_EQ(tile.PixelIndex(x, y), expected) << "at (" << x << ", " << y << ")";
                used.insert(tile.PixelIndex(x, y));
            }
        }
        EXPECT_EQ(used.size(), 3u);
        EXPECT_EQ(tile.PixelIndex(c.w - 1, 0), TileFace) << "top-right corner";
        EXPECT_EQ(tile.PixelIndex(0, c.h - 1), TileFace) << "bottom-left corner";
    }
}

TEST(Pictures, CopiesOfATileAreIndependent) {
    ui::Bitmap original = MakeTile(Tile::Blue);
    ui::Bitmap copy = original;
    // (5, 5) lies inside the 16 by 16 tile, so it starts as face; if the copy shared its pixels,
    // the original would now read dark.
    copy.SetPixel(5, 5, TileDark);
    EXPECT_EQ(original.PixelIndex(5, 5), TileFace);
    EXPECT_NE(copy.Surface(), original.Surface());
}

TEST(Pictures, IconIsAGlobeInTheSixteenColoursInsideARedBorder) {
    const ui::Bitmap icon = MakeGlobeIcon();
    ASSERT_EQ(icon.Width(), 32);
    ASSERT_EQ(icon.Height(), 32);
    const ui::Color red{0xFF, 0, 0}, blue{0, 0, 0xFF}, olive{0x80, 0x80, 0}, grey{0xC0, 0xC0, 0xC0},
        white{0xFF, 0xFF, 0xFF};
    std::set<int> used;
    int sea = 0, land = 0, ground = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const uint8_t index = icon.PixelIndex(x, y);
            ASSERT_LT(index, 16) << "only the 16 standard colours";
            used.insert(index);
            const ui::Color color = icon.PaletteColor(index);
            if (x == 0 || y == 0 || x == 31 || y == 31) {
                EXPECT_EQ(color, red) << "border at (" << x << ", " << y << ")";
            }
            // Counted by colour, not by index. The border is red, so these counts can come only
            // from the 30 by 30 inside, 900 pixels.
            sea += color == blue ? 1 : 0;
            land += color == olive ? 1 : 0;
            ground += color == grey || color == white ? 1 : 0;
        }
    }
    EXPECT_GT(sea, 150);
    EXPECT_GT(land, 50);
    EXPECT_GT(ground, 150);
    // Checked in the palette itself, whether or not a pixel uses these two entries.
    EXPECT_EQ(icon.PaletteColor(0), (ui::Color{0, 0, 0}));
    EXPECT_EQ(icon.PaletteColor(15), white);
}

}  // namespace
}  // namespace kostibal
