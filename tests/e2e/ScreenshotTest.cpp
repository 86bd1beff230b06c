// The screenshot reader on a window of our own with known pixels, and the picture helpers that
// the game tests report through.
#include "Screenshot.h"

#include <gtest/gtest.h>

#include "PlainWindow.h"
#include "VirtualDisplay.h"

namespace kostibal::e2e {
namespace {

// The tests share this grey as the background, so a pixel that a fill, a paste or the grab gets
// wrong stands out against it. Only the first two need an X display; the others work on pictures
// held in memory.
constexpr Rgb Grey = Rgb::Hex(0xD4D0C8);

TEST(ScreenshotTest, ReadsEveryChannelAtItsPlace) {
    VirtualDisplay display;
    PlainWindow window(display.Connection(), {227, 123, 40, 30}, Grey);
    ASSERT_TRUE(window.Map());
    // Quadrants in the pure colours tell a swapped channel or a flipped axis; the two single
    // pixels in opposite corners tell an offset or a wrong row length.
    Screenshot expected(40, 30, Grey);
    const struct {
        Area Where;
        Rgb Colour;
    } patches[] = {
        {{0, 0, 20, 15}, Rgb::Hex(0xFF0000)},  {{20, 0, 20, 15}, Rgb::Hex(0x00FF00)},
        {{0, 15, 20, 15}, Rgb::Hex(0x0000FF)}, {{20, 15, 20, 15}, Rgb::Hex(0xFFC300)},
        {{0, 0, 1, 1}, Rgb::Hex(0x123456)},    {{39, 29, 1, 1}, Rgb::Hex(0xFEDCBA)},
        {{5, 20, 3, 2}, Rgb::Hex(0xFFFFFF)},   {{30, 3, 2, 3}, Rgb::Hex(0x000000)},
    };
    // Window and expected picture take the same patches in the same order. The order matters: the
    // small patches lie on top of the quadrants and would be lost if painted before them.
    for (const auto& patch : patches) {
        window.Fill(patch.Where, patch.Colour);
        expected.Fill(patch.Where, patch.Colour);
    }

    const std::optional<Screenshot> picture = GrabWindow(display.Connection(), window.Id());
    ASSERT_TRUE(picture);
    EXPECT_EQ(DescribeDifference(*picture, expected), "");
    EXPECT_EQ(picture->At(0, 0), Rgb::Hex(0x123456));
    EXPECT_EQ(picture->At(39, 29), Rgb::Hex(0xFEDCBA));
    // Column 25, row 5 lies in the upper right quadrant and clear of the black patch, which starts
    // at column 30.
    EXPECT_EQ(picture->At(25, 5), Rgb::Hex(0x00FF00));
}

TEST(ScreenshotTest, UnmappedOrMissingWindowGivesNoPicture) {
    VirtualDisplay display;
    PlainWindow window(display.Connection(), {0, 0, 10, 10}, Grey);
    // The window exists but Map was never called, so there is nothing on the screen to read.
    EXPECT_FALSE(GrabWindow(display.Connection(), window.Id()));
    EXPECT_FALSE(GrabWindow(display.Connection(), window.Id() + 1000));
}

TEST(ScreenshotTest, DifferenceNamesCountBoxAndFirstPixel) {
    Screenshot expected(10, 8, Grey);
    Screenshot actual = expected;
    EXPECT_EQ(DescribeDifference(actual, expected), "");
    actual.Set(7, 2, Rgb::Hex(0x0000FF));
    actual.Set(3, 5, Rgb::Hex(0x0000FF));
    // Columns 3 to 7 and rows 2 to 5 give the box 5x4. The first pixel is the topmost, (7, 2),
    // although (3, 5) lies further left.
    EXPECT_EQ(DescribeDifference(actual, expected),
              "2 pixels differ within 3,2 5x4, first (7, 2) is #0000FF, expected #D4D0C8");
    // Pictures of unequal size are reported by size alone, with no pixel count.
    EXPECT_EQ(DescribeDifference(Screenshot(10, 9), expected), "picture is 10x9, expected 10x8");
}

TEST(ScreenshotTest, AreaCheckCountsTheWrongPixels) {
    Screenshot picture(10, 8, Grey);
    EXPECT_EQ(CheckArea(picture, {2, 2, 4, 3}, Grey), "");
    picture.Fill({4, 3, 5, 5}, Rgb::Hex(0xFFFFFF));
    // The area spans columns 2 to 5 and rows 2 to 4, 12 pixels; the white fill starts at (4, 3)
    // and overlaps it in columns 4 and 5 of rows 3 and 4.
    EXPECT_EQ(CheckArea(picture, {2, 2, 4, 3}, Grey),
              "area 2,2 4x3 should be #D4D0C8: 4 of 12 pixels are not, first (4, 3) is #FFFFFF");
    EXPECT_EQ(CheckPixel(picture, {4, 3}, Grey, "spot"),
              "spot at (4, 3) should be #D4D0C8 but is #FFFFFF");
}

TEST(ScreenshotTest, PasteMovesABlockAndFillClipsAtTheEdges) {
    Screenshot source(6, 4, Grey);
    source.Set(1, 1, Rgb::Hex(0x0000FF));
    source.Set(2, 1, Rgb::Hex(0x000080));
    Screenshot moved = source;
    // Blanking the old place first is what makes this a move; the paste still finds the pixels
    // because it reads from source, not from moved.
    moved.Fill({1, 1, 2, 1}, Grey);
    moved.Paste(source, {1, 1, 2, 1}, {3, 2});
    EXPECT_EQ(moved.At(3, 2), Rgb::Hex(0x0000FF));
    EXPECT_EQ(moved.At(4, 2), Rgb::Hex(0x000080));
    EXPECT_EQ(moved.At(1, 1), Grey);
    EXPECT_EQ(moved.At(2, 1), Grey);

    Screenshot clipped(3, 3, Grey);
    // The fill starts left of the picture and runs past its right and bottom edges, so only row 2
    // may change, over its full width.
    clipped.Fill({-5, 2, 100, 100}, Rgb::Hex(0xFFFFFF));
    EXPECT_EQ(CheckArea(clipped, {0, 2, 3, 1}, Rgb::Hex(0xFFFFFF)), "");
    EXPECT_EQ(CheckArea(clipped, {0, 0, 3, 2}, Grey), "");
}

}  // namespace
}  // namespace kostibal::e2e
