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

}  // namespace
}  // namespace kostibal::e2e
