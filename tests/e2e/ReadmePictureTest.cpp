// The README's picture of the board is the board as the game draws it now: `make screenshot`
// takes it again whenever the two part.
#include <gtest/gtest.h>

#include "PicturePng.h"
#include "RunningGame.h"

namespace kostibal::e2e {
namespace {

using ReadmePictureTest = RunningGame;

TEST_F(ReadmePictureTest, IsTheStartBoardTheGameDrawsNow) {
    const Screenshot readme = ReadPicturePng(KOSTIBAL_README_PICTURE);
    // Exact where the game runs on the SDL the picture was taken with.
    EXPECT_EQ(DescribeDifference(readme, StartPicture(), KOSTIBAL_README_PICTURE_LEVELS), "")
        << KOSTIBAL_README_PICTURE << " is out of date: run make screenshot";
}

}  // namespace
}  // namespace kostibal::e2e
