// The window as the game starts: caption, place, size and the whole start picture.
#include <gtest/gtest.h>

#include "RunningGame.h"

namespace kostibal::e2e {
namespace {

using StartTest = RunningGame;

TEST_F(StartTest, CaptionIsTheGamesNameWithoutACount) { EXPECT_EQ(Game().Caption(), "Kostibal"); }

TEST_F(StartTest, WindowHasItsFixedPlaceAndClientSize) {
    const Point origin = Game().ScreenOrigin();
    EXPECT_EQ(origin.X, ScreenPosition.X + FrameOffset.X);
    EXPECT_EQ(origin.Y, ScreenPosition.Y + FrameOffset.Y);
    EXPECT_EQ(StartPicture().Width(), ClientWidth);
    EXPECT_EQ(StartPicture().Height(), ClientHeight);
}

TEST_F(StartTest, BoardShowsFrameExitEveryPieceAndTheInstructions) {
    EXPECT_EQ(CheckStartBoard(StartPicture()), "");
}

// A label clips its text to its box: a line too wide for the face in use would be cut off at
// the box's edges, so no ink may stand in a box's outermost columns.
TEST_F(StartTest, EachLabelsTextFitsInsideItsBox) {
    struct LabelBox {
        const char* Name;
        Area Box;
    };
    constexpr LabelBox labels[] = {{"Label1", {120, 424, 158, 13}},
                                   {"Label2", {136, 448, 125, 13}},
                                   {"Label3", {144, 480, 110, 13}}};
    const Screenshot& picture = StartPicture();
    for (const LabelBox& label : labels) {
        const Area& b = label.Box;
        for (int32_t x : {b.Left, b.Left + b.Width - 1}) {
            for (int32_t y = b.Top; y < b.Top + b.Height; ++y) {
                const Rgb c = picture.At(x, y);
                EXPECT_FALSE(c.R < 0x70 && c.G < 0x70 && c.B < 0x70)
                    << label.Name << "'s text reaches the edge of its box at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace kostibal::e2e
