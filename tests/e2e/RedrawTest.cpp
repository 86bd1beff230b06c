// The board is drawn again, where the pieces stand, when another window has covered it.
#include <gtest/gtest.h>

#include "PlainWindow.h"
#include "RunningGame.h"

namespace kostibal::e2e {
namespace {

using RedrawTest = RunningGame;

TEST_F(RedrawTest, UncoveredBoardIsRedrawnWhereThePiecesStand) {
    Game().Drag(Button::Left, {154, 354}, {154, 460});
    const Screenshot afterSlide = AfterSlide(StartPicture(), Start("Image7").Bounds, {104, 404});
    ASSERT_EQ(Game().WaitUntil(Shows("Kostibal: 1", afterSlide)), "");

    // A magenta window over most of the board; what it leaves behind must be drawn by the game.
    const Point origin = Game().ScreenOrigin();
    {
        PlainWindow cover(Xvfb().Connection(), {origin.X + 50, origin.Y + 50, 300, 420},
                          Rgb::Hex(0xFF00FF));
        ASSERT_TRUE(cover.Map());
        cover.Fill({0, 0, 300, 420}, Rgb::Hex(0xFF00FF));
    }
    EXPECT_EQ(Game().WaitUntil(Shows("Kostibal: 1", afterSlide)), "");
}

}  // namespace
}  // namespace kostibal::e2e
