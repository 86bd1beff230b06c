// Playing with the pointer: drags that slide a piece one cell and count, and drags that must
// change nothing; the web page's suite plays the same (Scenarios.h).
#include <gtest/gtest.h>

#include "RunningGame.h"
#include "Scenarios.h"

namespace kostibal::e2e {
namespace {

using PlayTest = RunningGame;

class SlideTest : public RunningGame, public ::testing::WithParamInterface<Slide> {};

TEST_P(SlideTest, MovesThePieceOneCellAndCountsIt) {
    ExpectOneCellSlide(Game(), StartPicture(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(OneCell, SlideTest, ::testing::ValuesIn(OneCellSlides),
                         [](const ::testing::TestParamInfo<Slide>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(PlayTest, SlidingBackRestoresTheStartPictureAndCountsTwo) {
    ExpectSlidingBackRestoresTheStart(Game(), StartPicture());
}

class NoSlideTest : public RunningGame, public ::testing::WithParamInterface<NoSlide> {};

TEST_P(NoSlideTest, LeavesBoardAndCaptionAsTheyWere) {
    ExpectNoChange(Game(), StartPicture(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Refused, NoSlideTest, ::testing::ValuesIn(RefusedDrags),
                         [](const ::testing::TestParamInfo<NoSlide>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kostibal::e2e
