// Playing with the pointer: drags that slide a piece one cell and count, and drags that must
// change nothing.
#include <gtest/gtest.h>

#include "RunningGame.h"
#include "Scenarios.h"

namespace kostibal::e2e {
namespace {

using PlayTest = RunningGame;

class SlideTest : public RunningGame, public ::testing::WithParamInterface<Slide> {};

TEST_P(SlideTest, MovesThePieceOneCellAndCountsIt) {
    const Slide& slide = GetParam();
    const StartPiece& piece = Start(slide.Piece);
    Game().Drag(Button::Left, slide.From, slide.To);

    const Screenshot expected = AfterSlide(StartPicture(), piece.Bounds, slide.Landing);
    EXPECT_EQ(Game().WaitUntil(Shows("Kostibal: 1", expected)), "");
    ASSERT_TRUE(Game().LastPicture());
    const Screenshot& after = *Game().LastPicture();
    const Area landed{slide.Landing.X, slide.Landing.Y, piece.Bounds.Width, piece.Bounds.Height};
    EXPECT_EQ(CheckPiece(after, landed, piece.Colours, piece.Name), "");
    EXPECT_EQ(CheckArea(after, piece.Bounds, ButtonFace), "") << "where " << piece.Name << " was";
}

INSTANTIATE_TEST_SUITE_P(OneCell, SlideTest, ::testing::ValuesIn(OneCellSlides),
                         [](const ::testing::TestParamInfo<Slide>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(PlayTest, SlidingBackRestoresTheStartPictureAndCountsTwo) {
    Game().Drag(Button::Left, {154, 354}, {154, 460});
    const Area& image7 = Start("Image7").Bounds;
    const Screenshot down = AfterSlide(StartPicture(), image7, {104, 404});
    ASSERT_EQ(Game().WaitUntil(Shows("Kostibal: 1", down)), "");
    Game().Drag(Button::Left, {154, 454}, {154, 350});
    // The instructions that Image7 covered are drawn again.
    EXPECT_EQ(Game().WaitUntil(Shows("Kostibal: 2", StartPicture())), "");
}

class NoSlideTest : public RunningGame, public ::testing::WithParamInterface<NoSlide> {};

TEST_P(NoSlideTest, LeavesBoardAndCaptionAsTheyWere) {
    const NoSlide& drag = GetParam();
    Game().Drag(drag.With, drag.From, drag.To);
    // Nothing to wait for after a drag that does nothing, so a known slide follows it: the game
    // handles events in order, and once that slide shows, the drag above has been dealt with.
    // Had the drag moved or counted anything, the picture or the count would differ.
    Game().Drag(Button::Left, WitnessSlide.From, WitnessSlide.To);
    const Screenshot expected =
        AfterSlide(StartPicture(), Start(WitnessSlide.Piece).Bounds, WitnessSlide.Landing);
    EXPECT_EQ(Game().WaitUntil(Shows("Kostibal: 1", expected)), "");
    // A count that came late would show here.
    EXPECT_EQ(Game().Caption(), "Kostibal: 1");
}

INSTANTIATE_TEST_SUITE_P(Refused, NoSlideTest, ::testing::ValuesIn(RefusedDrags),
                         [](const ::testing::TestParamInfo<NoSlide>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kostibal::e2e
