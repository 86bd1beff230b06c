// The README's picture of the board is the board as the game draws it now: `make screenshot`
// takes it again whenever the two part.
#include <gtest/gtest.h>

#include "PicturePng.h"
#include "RunningGame.h"

namespace kostibal::e2e {
namespace {

using ReadmePictureTest = RunningGame;

#ifdef KOSTIBAL_GAME_ON_SDL3
// The picture was taken under SDL 2, whose renderer blends the labels' smoothed edges one level
// apart from SDL 3's here and there: so much is allowed under SDL 3, and no more.
constexpr int Levels = 1;
#else
constexpr int Levels = 0;
#endif

TEST_F(ReadmePictureTest, IsTheStartBoardTheGameDrawsNow) {
    const Screenshot readme = ReadPicturePng(KOSTIBAL_README_PICTURE);
    EXPECT_EQ(DescribeDifference(readme, StartPicture(), Levels), "")
        << KOSTIBAL_README_PICTURE << " is out of date: run make screenshot";
}

}  // namespace
}  // namespace kostibal::e2e
