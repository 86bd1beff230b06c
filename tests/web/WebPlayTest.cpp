// The game in a web page, played as on the desktop: the start picture, the drags of the
// desktop suite's tables, a press during a slide, and the board on a dense screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "RunningPage.h"
#include "Scenarios.h"

namespace kostibal::e2e {
namespace {

using WebStartTest = RunningPage;

TEST_F(WebStartTest, TitleIsTheGamesNameWithoutACount) { EXPECT_EQ(Page().Caption(), "Kostibal"); }

TEST_F(WebStartTest, CanvasIsTheClientAreaInCssPixels) {
    EXPECT_EQ(Page().CanvasArea().Width, ClientWidth);
    EXPECT_EQ(Page().CanvasArea().Height, ClientHeight);
    EXPECT_EQ(StartPicture().Width(), ClientWidth);
    EXPECT_EQ(StartPicture().Height(), ClientHeight);
}

TEST_F(WebStartTest, BoardShowsFrameExitEveryPieceAndTheInstructions) {
    EXPECT_EQ(CheckStartBoard(StartPicture()), "");
}

// A host that does not know .wasm sends the module under another type: the page cannot compile
// it as it downloads, asks for it again and compiles it once it is in, and plays as ever.
TEST_F(WebStartTest, StartsAndPlaysWhereTheModuleComesUnderAnotherType) {
    Page().ReloadServingModuleAs("application/octet-stream");
    const std::string complaint = Page().WaitUntil(
        HoldingStill([this](const std::string&, const Screenshot& picture) {
            return CheckStartBoard(Logical(picture));
        }),
        milliseconds(30000));
    ASSERT_EQ(complaint, "") << "the board never appeared";
    EXPECT_EQ(Page().Evaluate("performance.getEntriesByType('resource')"
                              ".filter((file) => file.name.endsWith('/kostibal.wasm')).length"),
              "2");
    EXPECT_EQ(Page().PageErrors(), std::vector<std::string>{});
    ExpectOneCellSlide(Page(), *Page().LastPicture(), OneCellSlides[0]);
}

class WebSlideTest : public RunningPage, public ::testing::WithParamInterface<Slide> {};

TEST_P(WebSlideTest, MovesThePieceOneCellAndCountsIt) {
    ExpectOneCellSlide(Page(), StartPicture(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(OneCell, WebSlideTest, ::testing::ValuesIn(OneCellSlides),
                         [](const ::testing::TestParamInfo<Slide>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(WebStartTest, SlidingBackRestoresTheStartPictureAndCountsTwo) {
    ExpectSlidingBackRestoresTheStart(Page(), StartPicture());
}

class WebNoSlideTest : public RunningPage, public ::testing::WithParamInterface<NoSlide> {};

TEST_P(WebNoSlideTest, LeavesBoardAndTitleAsTheyWere) {
    ExpectNoChange(Page(), StartPicture(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Refused, WebNoSlideTest, ::testing::ValuesIn(RefusedDrags),
                         [](const ::testing::TestParamInfo<NoSlide>& info) {
                             return std::string(info.param.Name);
                         });

// A drag released off the board ends there, as with the desktop's pointer capture: the pointer
// brought back over the board with no button held, over the piece and off it the way it could
// slide, drags nothing.
TEST_F(WebStartTest, ADragReleasedBelowTheBoardEndsThere) {
    Page().Drag(Button::Left, {154, 354}, {154, 560});
    const Screenshot down = AfterSlide(StartPicture(), Start("Image7").Bounds, {104, 404});
    ASSERT_EQ(Page().WaitUntil(Shows("Kostibal: 1", down)), "");
    for (const Point to : {Point{154, 480}, Point{154, 454}, Point{154, 340}, Point{154, 250},
                           Point{60, 454}}) {
        Page().MoveTo(to);
        std::this_thread::sleep_for(milliseconds(30));
    }
    // Once the witness's slide shows, the moves before it have been dealt with.
    Page().Drag(Button::Left, WitnessSlide.From, WitnessSlide.To);
    const Screenshot both = AfterSlide(down, Start(WitnessSlide.Piece).Bounds, WitnessSlide.Landing);
    EXPECT_EQ(Page().WaitUntil(Shows("Kostibal: 2", both)), "");
}

// A press while a slide runs is ignored: the slide ends on the grid and counts once, and the
// drag that followed the press moves nothing.
TEST_F(WebStartTest, PressDuringASlideIsIgnored) {
    // With the page's animation frames held its loop makes no pass: the drags below wait in the
    // program's queue until frames are let through, so that the second press is taken in while
    // the slide is known to be under way, however slowly the machine runs.
    Page().HoldFrames();
    Page().Press(Button::Left, {154, 354});
    Page().MoveTo({154, 420});  // out of Image7: its slide down starts
    Page().Release(Button::Left);
    // The first pass takes the drag in and starts the slide, each later one takes a step of its
    // 20. An idle loop pauses itself and asks for no frame: one that still asks is sliding.
    constexpr int Passes = 5;
    const WebSession::HeldFrames slid = Page().StepFrames(Passes);
    ASSERT_EQ(slid.Ran, std::vector<int>(Passes, 1)) << "the loop did not make a pass a frame";
    ASSERT_EQ(slid.Asked, 1) << "the loop stopped asking for frames: the slide has ended";
    ASSERT_EQ(Page().Caption(), "Kostibal") << "the slide ended before the second press";
    Page().Press(Button::Left, {254, 354});
    Page().MoveTo({254, 460});
    Page().Release(Button::Left);
    Page().ReleaseFrames();

    const Screenshot image7Down = AfterSlide(StartPicture(), Start("Image7").Bounds, {104, 404});
    EXPECT_EQ(Page().WaitUntil(Shows("Kostibal: 1", image7Down)), "");
    // Image6 slides now that nothing runs: the drag above had left it where it was.
    Page().Drag(Button::Left, WitnessSlide.From, WitnessSlide.To);
    const Screenshot both = AfterSlide(image7Down, Start("Image6").Bounds, {204, 404});
    EXPECT_EQ(Page().WaitUntil(Shows("Kostibal: 2", both)), "");
}

// The page's loop makes one pass per animation frame and a slide one step per pass: the 20
// steps of a slide take 20 frames at least, never fewer, however fast the page could draw.
TEST_F(WebStartTest, ASlideTakesOneStepPerAnimationFrame) {
    const WebSession::SlideTiming timing = Page().TimeSlide({154, 354}, {154, 420});
    EXPECT_EQ(timing.Title, "Kostibal: 1");
    EXPECT_GE(timing.Frames, 20);
}

// On a screen of two device pixels per CSS pixel the board keeps its size and is drawn at the
// screen's density, crisp: a tile's pixels become solid blocks, so outside the text no colour
// shows that the board does not have. Smoothing would blend neighbouring colours.
class WebDenseScreenTest : public RunningPage {
protected:
    WebSession::Settings PageSettings() const override { return {2.0}; }
};

TEST_F(WebDenseScreenTest, BoardIsDrawnAtTheScreensDensityWithoutBlending) {
    const Screenshot& picture = StartPicture();
    ASSERT_EQ(picture.Width(), 2 * ClientWidth);
    ASSERT_EQ(picture.Height(), 2 * ClientHeight);
    std::vector<Rgb> palette{Black, White, ButtonFace};
    for (const TileColours& tile : {Yellow, Red, Blue, Green}) {
        palette.insert(palette.end(), {tile.Face, tile.Dark, tile.Light});
    }
    int blended = 0;
    std::string first;
    for (int32_t y = 0; y < picture.Height(); ++y) {
        for (int32_t x = 0; x < picture.Width(); ++x) {
            const Area& text = EmptyCells;  // the instructions, drawn with antialiasing
            if (x / 2 >= text.Left && x / 2 < text.Left + text.Width && y / 2 >= text.Top &&
                y / 2 < text.Top + text.Height) {
                continue;
            }
            if (std::find(palette.begin(), palette.end(), picture.At(x, y)) == palette.end() &&
                blended++ == 0) {
                first =
                    std::to_string(x) + "," + std::to_string(y) + " " + ToString(picture.At(x, y));
            }
        }
    }
    EXPECT_EQ(blended, 0) << "device pixels of no board colour, the first at " << first;
    EXPECT_EQ(CheckStartBoard(Logical(picture)), "");
}

TEST_F(WebDenseScreenTest, SlidesCountAndShowAsOnAPlainScreen) {
    Page().Drag(Button::Left, {154, 354}, {154, 460});
    const Screenshot expected =
        AfterSlide(Logical(StartPicture()), Start("Image7").Bounds, {104, 404});
    EXPECT_EQ(Page().WaitUntil([&](const std::string& caption, const Screenshot& picture) {
        return Shows("Kostibal: 1", expected)(caption, Logical(picture));
    }),
              "");
}

}  // namespace
}  // namespace kostibal::e2e
