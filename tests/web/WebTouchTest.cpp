// The game played with a finger on a phone's page, with real touch events: the first finger is
// the left button, a second one is ignored, a cancelled touch ends the drag, and the page itself
// neither scrolls nor zooms under the board.
#include <gtest/gtest.h>

#include <thread>

#include "RunningPage.h"
#include "Scenarios.h"

namespace kostibal::e2e {
namespace {

// A phone upright, of density 3.
class PhonePage : public RunningPage {
protected:
    WebSession::Settings PageSettings() const override { return {3.0, 360, 740, true}; }

    Screenshot Board() const { return BoardPixels(StartPicture()); }

    // Shows(caption, board) on the board's own pixels.
    std::string WaitFor(const std::string& caption, const Screenshot& board) {
        return Page().WaitUntil([&](const std::string& title, const Screenshot& picture) {
            return Shows(caption, board)(title, BoardPixels(picture));
        });
    }

    // Once the witness's slide shows, whatever came before it has been dealt with: it is then
    // the only slide since the start.
    void ExpectOnlyTheWitnessSlid() {
        Page().TouchDrag(WitnessSlide.From, WitnessSlide.To);
        const Screenshot expected =
            AfterSlide(Board(), Start(WitnessSlide.Piece).Bounds, WitnessSlide.Landing);
        EXPECT_EQ(WaitFor("Kostibal: 1", expected), "");
    }
};

TEST_F(PhonePage, AFingerSlidesEachWayAndEachSlideCounts) {
    Page().TouchDrag({154, 354}, {154, 460});  // Image7 down
    const Screenshot down = AfterSlide(Board(), Start("Image7").Bounds, {104, 404});
    ASSERT_EQ(WaitFor("Kostibal: 1", down), "");
    Page().TouchDrag({154, 454}, {154, 350});  // and up again
    ASSERT_EQ(WaitFor("Kostibal: 2", Board()), "");
    Page().TouchDrag({354, 454}, {260, 454});  // Image9 left
    const Screenshot left = AfterSlide(Board(), Start("Image9").Bounds, {204, 404});
    ASSERT_EQ(WaitFor("Kostibal: 3", left), "");
    Page().TouchDrag({54, 454}, {150, 454});  // Image8 right
    const Screenshot right = AfterSlide(left, Start("Image8").Bounds, {104, 404});
    EXPECT_EQ(WaitFor("Kostibal: 4", right), "");
}

// A finger kept down drags on: once Image9 has slid left, moving on off it slides it again.
TEST_F(PhonePage, AFingerKeptDownSlidesAgain) {
    Page().Touch("touchStart", {{1, {354, 454}}});
    for (int32_t x = 344; x >= 240; x -= 10) {
        Page().Touch("touchMove", {{1, {x, 454}}});
        std::this_thread::sleep_for(milliseconds(15));
    }
    ASSERT_EQ(WaitFor("Kostibal: 1", AfterSlide(Board(), Start("Image9").Bounds, {204, 404})), "");
    for (int32_t x = 230; x >= 150; x -= 10) {
        Page().Touch("touchMove", {{1, {x, 454}}});
        std::this_thread::sleep_for(milliseconds(15));
    }
    Page().Touch("touchEnd", {});
    // Two cells left: the cell between shows what it showed at the start.
    EXPECT_EQ(WaitFor("Kostibal: 2", AfterSlide(Board(), Start("Image9").Bounds, {104, 404})), "");
}

class RefusedTouchTest : public PhonePage, public ::testing::WithParamInterface<NoSlide> {};

TEST_P(RefusedTouchTest, CountsNothing) {
    Page().TouchDrag(GetParam().From, GetParam().To);
    ExpectOnlyTheWitnessSlid();
}

// The drags of the left button: a finger is one.
constexpr NoSlide RefusedFingerDrags[] = {RefusedDrags[0], RefusedDrags[1], RefusedDrags[2],
                                          RefusedDrags[3]};

INSTANTIATE_TEST_SUITE_P(Refused, RefusedTouchTest, ::testing::ValuesIn(RefusedFingerDrags),
                         [](const ::testing::TestParamInfo<NoSlide>& info) {
                             return std::string(info.param.Name);
                         });

// A finger held still on a piece starts nothing, and neither brings up a menu nor selects.
TEST_F(PhonePage, AFingerHeldStillStartsNothing) {
    Page().Touch("touchStart", {{1, {154, 354}}});
    std::this_thread::sleep_for(milliseconds(1200));
    Page().Touch("touchEnd", {});
    ExpectOnlyTheWitnessSlid();
    EXPECT_EQ(Page().Evaluate("String(window.getSelection())"), "\"\"");
}

// Swipes across the board and a double tap on it leave the page where it was and as large.
TEST_F(PhonePage, ThePageNeitherScrollsNorZoomsUnderTheBoard) {
    const WebSession::PageLayout before = Page().Layout();
    Page().TouchDrag({354, 454}, {354, 20});    // Image9 up: refused, a long swipe up
    Page().TouchDrag({54, 50}, {54, 500});      // Image3 down: refused, a long swipe down
    Page().TouchDrag({380, 250}, {10, 250});    // across the whole board
    for (int tap = 0; tap < 2; ++tap) {
        Page().Touch("touchStart", {{1, {204, 454}}});
        Page().Touch("touchEnd", {});
        std::this_thread::sleep_for(milliseconds(60));
    }
    // The browser hands the taps' gestures to the page in order with the touches that follow
    // them: the witness's slide takes its twenty frames or more after a zoom or scroll they set
    // off has begun, and each of those frames brings the page the compositor's new scale and
    // scroll, so that by the time the witness shows one would be under way.
    ExpectOnlyTheWitnessSlid();
    const WebSession::PageLayout after = Page().Layout();
    EXPECT_EQ(after.ScrollX, before.ScrollX);
    EXPECT_EQ(after.ScrollY, before.ScrollY);
    EXPECT_EQ(after.Zoom, before.Zoom);
    EXPECT_EQ(after.Canvas.X, before.Canvas.X);
    EXPECT_EQ(after.Canvas.Y, before.Canvas.Y);
}

// A second finger during a drag neither ends the drag nor moves the piece it touches.
TEST_F(PhonePage, ASecondFingerDuringADragIsIgnored) {
    Page().Touch("touchStart", {{1, {154, 354}}});             // on Image7
    Page().Touch("touchStart", {{1, {154, 354}}, {2, {354, 454}}});  // and on Image9
    for (int32_t x = 344; x >= 240; x -= 10) {                 // Image9's way left
        Page().Touch("touchMove", {{1, {154, 354}}, {2, {x, 454}}});
        std::this_thread::sleep_for(milliseconds(15));
    }
    Page().Touch("touchEnd", {{1, {154, 354}}});               // the second lifts
    for (int32_t y = 364; y <= 460; y += 10) {                 // the first goes on down
        Page().Touch("touchMove", {{1, {154, y}}});
        std::this_thread::sleep_for(milliseconds(15));
    }
    Page().Touch("touchEnd", {});
    const Screenshot down = AfterSlide(Board(), Start("Image7").Bounds, {104, 404});
    EXPECT_EQ(WaitFor("Kostibal: 1", down), "");
    // Image9 stayed: the witness, Image6 down, lands beside Image7 and counts second.
    Page().TouchDrag(WitnessSlide.From, WitnessSlide.To);
    const Screenshot both = AfterSlide(down, Start(WitnessSlide.Piece).Bounds, WitnessSlide.Landing);
    EXPECT_EQ(WaitFor("Kostibal: 2", both), "");
}

// A touch the system takes over ends the drag as a lifted finger does: the mouse moved over the
// board afterwards, with no button held, drags nothing.
TEST_F(PhonePage, ACancelledTouchEndsTheDrag) {
    if (WebSession::BrowserName() == "firefox") {
        GTEST_SKIP() << "Firefox's WebDriver has no touch that the system takes over: its touch "
                        "actions put fingers down, move and lift them, and cancel none";
    }
    Page().Touch("touchStart", {{1, {154, 354}}});
    Page().Touch("touchMove", {{1, {154, 360}}});
    Page().Touch("touchCancel", {});
    for (const Point to : {Point{154, 354}, Point{154, 420}, Point{154, 470}}) {
        Page().MoveTo(to);
        std::this_thread::sleep_for(milliseconds(30));
    }
    ExpectOnlyTheWitnessSlid();
}

// The smallest phone: a finger put on the centre of each piece that can move at the start
// moves that piece, wherever the scaled board puts it.
class SmallestPhoneTest : public PhonePage, public ::testing::WithParamInterface<Slide> {
protected:
    WebSession::Settings PageSettings() const override { return {2.0, 320, 568, true}; }
};

TEST_P(SmallestPhoneTest, AFingerOnAPiecesCentreMovesThatPiece) {
    const Slide& slide = GetParam();
    const StartPiece& piece = Start(slide.Piece);
    const Point centre{piece.Bounds.Left + piece.Bounds.Width / 2,
                       piece.Bounds.Top + piece.Bounds.Height / 2};
    Page().TouchDrag(centre, slide.To);
    // At one and a half device pixels to the board's, a piece's tile, stretched from its own
    // picture, meets the device pixels otherwise where it stands: its bands are checked, not
    // every pixel.
    const Area landed{slide.Landing.X, slide.Landing.Y, piece.Bounds.Width, piece.Bounds.Height};
    EXPECT_EQ(Page().WaitUntil([&](const std::string& title, const Screenshot& picture) {
        if (title != "Kostibal: 1") {
            return "title is \"" + title + "\"";
        }
        const Screenshot board = BoardPixels(picture);
        const std::string moved = CheckPiece(board, landed, piece.Colours, piece.Name);
        return moved.empty() ? CheckArea(board, piece.Bounds, ButtonFace) : moved;
    }),
              "");
}

INSTANTIATE_TEST_SUITE_P(EveryPieceThatCanMove, SmallestPhoneTest,
                         ::testing::ValuesIn(OneCellSlides),
                         [](const ::testing::TestParamInfo<Slide>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kostibal::e2e
