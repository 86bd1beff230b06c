// Playing with the pointer: drags that slide a piece one cell and count, and drags that must
// change nothing.
#include <gtest/gtest.h>

#include <ostream>

#include "RunningGame.h"

namespace kostibal::e2e {
namespace {

using PlayTest = RunningGame;

// A left drag that must slide a 1 x 1 piece into an empty cell. Every release point lies where
// no further slide can follow, however fast the slide runs.
struct Slide {
    const char* Name;
    const char* Piece;
    Point From;     // press, client coordinates
    Point To;       // release, client coordinates; may be outside the window
    Point Landing;  // the piece's top-left corner afterwards
};

void PrintTo(const Slide& slide, std::ostream* os) { *os << slide.Name; }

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

INSTANTIATE_TEST_SUITE_P(
    OneCell, SlideTest,
    ::testing::Values(
        Slide{"Image7DownReleasedOnTheBoard", "Image7", {154, 354}, {154, 460}, {104, 404}},
        // Pointer capture: the release far below the window still reaches the piece.
        Slide{"Image7DownReleasedBelowTheWindow", "Image7", {154, 354}, {154, 600}, {104, 404}},
        Slide{"Image6Down", "Image6", {254, 354}, {254, 460}, {204, 404}},
        Slide{"Image8Right", "Image8", {54, 454}, {150, 454}, {104, 404}},
        Slide{"Image9Left", "Image9", {354, 454}, {260, 454}, {204, 404}}),
    [](const ::testing::TestParamInfo<Slide>& info) { return std::string(info.param.Name); });

TEST_F(PlayTest, SlidingBackRestoresTheStartPictureAndCountsTwo) {
    Game().Drag(Button::Left, {154, 354}, {154, 460});
    const Area& image7 = Start("Image7").Bounds;
    const Screenshot down = AfterSlide(StartPicture(), image7, {104, 404});
    ASSERT_EQ(Game().WaitUntil(Shows("Kostibal: 1", down)), "");
    Game().Drag(Button::Left, {154, 454}, {154, 350});
    // The instructions that Image7 covered are drawn again.
    EXPECT_EQ(Game().WaitUntil(Shows("Kostibal: 2", StartPicture())), "");
}

// A drag that must neither move anything nor count.
struct NoSlide {
    const char* Name;
    Button With;
    Point From;
    Point To;
};

void PrintTo(const NoSlide& drag, std::ostream* os) { *os << drag.Name; }

class NoSlideTest : public RunningGame, public ::testing::WithParamInterface<NoSlide> {};

TEST_P(NoSlideTest, LeavesBoardAndCaptionAsTheyWere) {
    const NoSlide& drag = GetParam();
    Game().Drag(drag.With, drag.From, drag.To);
    // Nothing to wait for after a drag that does nothing, so a known slide follows it: the game
    // handles events in order, and once that slide shows, the drag above has been dealt with.
    // Image6 down is free whatever the drag did to Image7, and it leaves every other piece in
    // view: had the drag moved or counted anything, the picture or the count would differ.
    Game().Drag(Button::Left, {254, 354}, {254, 460});
    const Screenshot expected = AfterSlide(StartPicture(), Start("Image6").Bounds, {204, 404});
    EXPECT_EQ(Game().WaitUntil(Shows("Kostibal: 1", expected)), "");
    // A count that came late would show here.
    EXPECT_EQ(Game().Caption(), "Kostibal: 1");
}

INSTANTIATE_TEST_SUITE_P(
    Refused, NoSlideTest,
    ::testing::Values(
        // Image10 lies below Image1.
        NoSlide{"Image1DownIntoImage10", Button::Left, {204, 104}, {204, 260}},
        // Image3 stands in the top-left corner of the field.
        NoSlide{"Image3UpOutOfTheField", Button::Left, {54, 104}, {54, 1}},
        NoSlide{"Image3LeftOutOfTheWindow", Button::Left, {54, 104}, {-40, 104}},
        // The pointer stays over the piece, the bottom and right edges being outside it.
        NoSlide{"Image7WithinItself", Button::Left, {154, 354}, {203, 403}},
        // Drags with the other buttons never slide a piece.
        NoSlide{"Image7DownWithTheRightButton", Button::Right, {154, 354}, {154, 460}},
        NoSlide{"Image7DownWithTheMiddleButton", Button::Middle, {154, 354}, {154, 460}}),
    [](const ::testing::TestParamInfo<NoSlide>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace kostibal::e2e
