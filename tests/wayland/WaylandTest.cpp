// On a Wayland desktop the game is a native client, whatever DISPLAY also offers: a window of
// sway's xdg shell with sway's title bar, drawn at the output's density, played as on X11.
// Outputs at 1, 1.5 and 2; one sway for each, a fresh game for each test.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "BoardPicture.h"
#include "PicturePng.h"
#include "RunningGame.h"
#include "Scenarios.h"
#include "WaylandDesktop.h"

namespace kostibal::e2e {
namespace {

std::vector<Area> LabelBoxes() { return {LabelLines.begin(), LabelLines.end()}; }

// The sway of the scale a test is for, shared by the tests of that scale and stopped when a test
// of another scale comes, or at the end.
std::unique_ptr<WaylandDesktop>& SharedDesktop() {
    static std::unique_ptr<WaylandDesktop> desktop;
    return desktop;
}

class StopSharedDesktop : public ::testing::Environment {
public:
    void TearDown() override { SharedDesktop().reset(); }
};

[[maybe_unused]] const ::testing::Environment* const stopSharedDesktop =
    ::testing::AddGlobalTestEnvironment(new StopSharedDesktop);

// A fresh game on the shared sway of the test's scale, its start board drawn.
class OnWaylandDesktop : public ::testing::Test {
protected:
    virtual double Scale() const = 0;
    virtual WaylandGame::Settings GameSettings() const { return {}; }

    void SetUp() override {
        std::unique_ptr<WaylandDesktop>& desktop = SharedDesktop();
        if (!desktop || desktop->Scale() != Scale()) {
            desktop.reset();
            desktop = std::make_unique<WaylandDesktop>(Scale());
        }
        game_ = std::make_unique<WaylandGame>(*desktop, GameSettings());
        ASSERT_EQ(WaitForStillBoard(*game_, Scale()), "") << "the board never appeared";
        start_ = *game_->LastPicture();
    }
    void TearDown() override { game_.reset(); }

    WaylandDesktop& Desktop() { return *SharedDesktop(); }
    WaylandGame& Game() { return *game_; }
    // The client area once the game had drawn its start position, at the output's density.
    const Screenshot& StartPicture() const { return *start_; }

private:
    std::unique_ptr<WaylandGame> game_;
    std::optional<Screenshot> start_;
};

// The board as it is drawn at 1x: the README's picture, which the X11 tests hold to the game.
const Screenshot& DesignPicture() {
    static const Screenshot picture = ReadPicturePng(KOSTIBAL_README_PICTURE);
    return picture;
}

// What a check of the window at every scale can say: the caption, and the colour at the centre
// of every cell, which no scaling blurs.
using CellColours = std::vector<std::tuple<Point, Rgb, std::string>>;

CellColours StartCells() {
    CellColours cells;
    for (const StartPiece& piece : StartPieces) {
        for (int32_t top = piece.Bounds.Top; top < piece.Bounds.Top + piece.Bounds.Height;
             top += 100) {
            for (int32_t left = piece.Bounds.Left; left < piece.Bounds.Left + piece.Bounds.Width;
                 left += 100) {
                cells.emplace_back(Point{left + 50, top + 50}, piece.Colours.Face,
                                   std::string(piece.Name));
            }
        }
    }
    // The empty cells: below the text of the instructions.
    cells.emplace_back(Point{110, 500}, ButtonFace, "the empty left cell");
    cells.emplace_back(Point{290, 500}, ButtonFace, "the empty right cell");
    return cells;
}

GameSession::Check ShowsCells(std::string caption, CellColours cells, double scale) {
    return [caption = std::move(caption), cells = std::move(cells), scale](
               const std::string& seen, const Screenshot& picture) -> std::string {
        if (seen != caption) {
            return "caption is \"" + seen + "\", expected \"" + caption + "\"";
        }
        const Screenshot design = Downsampled(picture, scale);
        std::string wrong;
        for (const auto& [at, colour, what] : cells) {
            wrong += CheckPixel(design, at, colour, what);
        }
        return wrong;
    };
}

class NativeWindowTest : public OnWaylandDesktop, public ::testing::WithParamInterface<double> {
protected:
    double Scale() const override { return GetParam(); }
};

TEST_P(NativeWindowTest, IsAnXdgShellWindowWithSwaysTitleBar) {
    const std::optional<WaylandView> view = Game().View();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Shell, "xdg_shell") << "the game runs as an X11 client of Xwayland";
    EXPECT_EQ(view->AppId, "kostibal");
    EXPECT_EQ(view->Name, "Kostibal");
    // Its fixed size keeps it floating, at its own size in logical pixels.
    EXPECT_TRUE(view->Floating);
    EXPECT_EQ(view->Content.Width, ClientWidth);
    EXPECT_EQ(view->Content.Height, ClientHeight);
    // Decorated by the compositor: sway's own title bar, not one the game draws.
    EXPECT_EQ(view->Border, "normal");
    EXPECT_GT(view->TitleBarHeight, 0);
    for (const WaylandView& other : Desktop().Views()) {
        EXPECT_NE(other.Shell, "xwayland") << "an X11 window \"" << other.Name << "\"";
    }
    EXPECT_EQ(Game().Process().CapturedErr(), "");
}

TEST_P(NativeWindowTest, FillsTheClientAreaAtTheOutputsDensity) {
    EXPECT_EQ(StartPicture().Width(), ScaledLength(ClientWidth, Scale()));
    EXPECT_EQ(StartPicture().Height(), ScaledLength(ClientHeight, Scale()));
    // Every design pixel but the text's is where the 1x board has it, in its colour.
    Screenshot expected = DesignPicture();
    const Screenshot sampled = Downsampled(StartPicture(), Scale());
    for (const Area& line : LabelLines) {
        expected.Paste(sampled, line, {line.Left, line.Top});
    }
    EXPECT_EQ(DescribeDifference(sampled, expected), "");
    EXPECT_EQ(CheckStartBoard(sampled), "");
}

// Image7 slid down from the start, into the empty left cell.
CellColours Image7SlidDown() {
    CellColours cells = StartCells();
    cells.emplace_back(Point{154, 454}, Blue.Face, "Image7 slid down");
    cells.emplace_back(Point{154, 354}, ButtonFace, "where Image7 was");
    std::erase_if(cells, [](const auto& cell) {
        return std::get<2>(cell) == "Image7" || std::get<2>(cell) == "the empty left cell";
    });
    return cells;
}

TEST_P(NativeWindowTest, ASlideCountsInTheTitle) {
    Game().Drag(Button::Left, {154, 354}, {154, 460});
    EXPECT_EQ(Game().WaitUntil(ShowsCells("Kostibal: 1", Image7SlidDown(), Scale())), "");
}

TEST_P(NativeWindowTest, ARefusedDragDoesNotCount) {
    // Image1 down into Image10, then the witness slide: only it counts.
    Game().Drag(Button::Left, {204, 104}, {204, 260});
    CellColours cells = StartCells();
    cells.emplace_back(Point{254, 454}, Blue.Face, "Image6 slid down");
    cells.emplace_back(Point{254, 354}, ButtonFace, "where Image6 was");
    std::erase_if(cells, [](const auto& cell) {
        return std::get<2>(cell) == "Image6" || std::get<2>(cell) == "the empty right cell";
    });
    EXPECT_EQ(DragWitnessUntilItShows(Game(), ShowsCells("Kostibal: 1", cells, Scale())), "");
    EXPECT_EQ(Game().Caption(), "Kostibal: 1");
}

INSTANTIATE_TEST_SUITE_P(Scale1, NativeWindowTest, ::testing::Values(1.0));

// Where the compositor cannot have a native window of SDL's (here SDL finds no EGL, which its
// Wayland windows need), the game opens its window through Xwayland instead, and plays there.
class XwaylandFallbackTest : public NativeWindowTest {
protected:
    WaylandGame::Settings GameSettings() const override {
        return {{{"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json"}}};
    }
};

TEST_P(XwaylandFallbackTest, OpensItsWindowThroughXwaylandAndPlays) {
    const std::optional<WaylandView> view = Game().View();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Shell, "xwayland");
    EXPECT_EQ(view->Name, "Kostibal");
    // Its size hints keep it floating at its own size, as the native window's limits do.
    EXPECT_TRUE(view->Floating);
    EXPECT_EQ(view->Content.Width, ClientWidth);
    EXPECT_EQ(view->Content.Height, ClientHeight);
    EXPECT_EQ(CheckStartBoard(Downsampled(StartPicture(), Scale())), "");
    EXPECT_EQ(Game().Process().CapturedErr(), "");
    Game().Drag(Button::Left, {154, 354}, {154, 460});
    EXPECT_EQ(Game().WaitUntil(ShowsCells("Kostibal: 1", Image7SlidDown(), Scale())), "");
}

INSTANTIATE_TEST_SUITE_P(Scale1, XwaylandFallbackTest, ::testing::Values(1.0));
INSTANTIATE_TEST_SUITE_P(Scale1_5, NativeWindowTest, ::testing::Values(1.5));
INSTANTIATE_TEST_SUITE_P(Scale2, NativeWindowTest, ::testing::Values(2.0));

// At a whole-number scale every design pixel is a whole block of device pixels, the text apart,
// which is drawn at the output's density; the desktop's scenarios play as on X11.
class WholeScaleTest : public OnWaylandDesktop, public ::testing::WithParamInterface<int32_t> {
protected:
    double Scale() const override { return GetParam(); }
};

// The game seen at its design size, for the scenarios written for the 1x board: every picture
// must be whole blocks of device pixels outside the text, and is then read one pixel a block.
class DesignView {
public:
    DesignView(WaylandGame& game, int32_t by) : game_(game), by_(by) {}
    void Drag(Button button, Point from, Point to) { game_.Drag(button, from, to); }
    std::string Caption() const { return game_.Caption(); }
    std::string WaitUntil(const GameSession::Check& check, milliseconds limit = GameLimit) {
        return game_.WaitUntil(
            [&](const std::string& caption, const Screenshot& picture) {
                design_ = Downsampled(picture, by_);
                if (std::string blurred =
                        DescribeScaledDifference(picture, *design_, by_, LabelBoxes());
                    !blurred.empty()) {
                    return "not whole blocks: " + blurred;
                }
                return check(caption, *design_);
            },
            limit);
    }
    const std::optional<Screenshot>& LastPicture() const { return design_; }

private:
    WaylandGame& game_;
    int32_t by_;
    std::optional<Screenshot> design_;
};

TEST_P(WholeScaleTest, BoardIsHardEdgedAndTheTextDrawnAtTheOutputsDensity) {
    const int32_t by = GetParam();
    const Screenshot design = Downsampled(StartPicture(), by);
    EXPECT_EQ(DescribeScaledDifference(StartPicture(), design, by, LabelBoxes()), "");
    EXPECT_EQ(CheckStartBoard(design), "");
    for (const Area& line : LabelLines) {
        const Area device = ScaledArea(line, by);
        // Text drawn at twice the height leaves about four times the ink of the 1x text.
        EXPECT_GE(InkIn(StartPicture(), device), by * by / 2 * InkIn(DesignPicture(), line))
            << ToString(line);
        if (by > 1) {
            // The 1x text enlarged would be whole blocks too.
            Screenshot text(device.Width, device.Height);
            text.Paste(StartPicture(), device, {0, 0});
            EXPECT_NE(DescribeScaledDifference(text, Downsampled(text, by), by), "")
                << "the text of " << ToString(line) << " is the 1x text enlarged";
        }
    }
}

TEST_P(WholeScaleTest, SlidingBackRestoresTheStartAndCountsTwo) {
    DesignView view(Game(), GetParam());
    ExpectSlidingBackRestoresTheStart(view, Downsampled(StartPicture(), GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Scale1, WholeScaleTest, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Scale2, WholeScaleTest, ::testing::Values(2));

class WholeScaleSlideTest : public OnWaylandDesktop,
                            public ::testing::WithParamInterface<std::tuple<int32_t, Slide>> {
protected:
    double Scale() const override { return std::get<0>(GetParam()); }
};

TEST_P(WholeScaleSlideTest, MovesThePieceOneCellAndCounts) {
    const auto& [by, slide] = GetParam();
    DesignView view(Game(), by);
    ExpectOneCellSlide(view, Downsampled(StartPicture(), by), slide);
}

class WholeScaleNoSlideTest : public OnWaylandDesktop,
                              public ::testing::WithParamInterface<std::tuple<int32_t, NoSlide>> {
protected:
    double Scale() const override { return std::get<0>(GetParam()); }
};

TEST_P(WholeScaleNoSlideTest, LeavesBoardAndCaptionAsTheyWere) {
    const auto& [by, drag] = GetParam();
    DesignView view(Game(), by);
    ExpectNoChange(view, Downsampled(StartPicture(), by), drag);
}

template <typename Table>
std::string NameOf(const ::testing::TestParamInfo<std::tuple<int32_t, Table>>& info) {
    return std::get<1>(info.param).Name;
}

INSTANTIATE_TEST_SUITE_P(Scale1, WholeScaleSlideTest,
                         ::testing::Combine(::testing::Values(1), ::testing::ValuesIn(OneCellSlides)),
                         NameOf<Slide>);
INSTANTIATE_TEST_SUITE_P(Scale2, WholeScaleSlideTest,
                         ::testing::Combine(::testing::Values(2), ::testing::ValuesIn(OneCellSlides)),
                         NameOf<Slide>);
INSTANTIATE_TEST_SUITE_P(Scale1, WholeScaleNoSlideTest,
                         ::testing::Combine(::testing::Values(1), ::testing::ValuesIn(RefusedDrags)),
                         NameOf<NoSlide>);
INSTANTIATE_TEST_SUITE_P(Scale2, WholeScaleNoSlideTest,
                         ::testing::Combine(::testing::Values(2), ::testing::ValuesIn(RefusedDrags)),
                         NameOf<NoSlide>);

// At 1.5 the picture of 612 x 762 stays hard-edged, the text apart, however it is made. sway 1.7
// has no fractional scale: the game draws at 2, and sway shrinks the picture by leaving out
// device pixels. sway 1.10 and later tell the game the scale itself, and the game draws its
// buffer of 612 x 762 with whole design pixels of one or two device pixels.
class FractionalScaleTest : public OnWaylandDesktop, public ::testing::WithParamInterface<double> {
protected:
    double Scale() const override { return GetParam(); }
};

TEST_P(FractionalScaleTest, IsHardEdgedWithTheTextDrawnLarger) {
    std::set<uint32_t> palette;
    const auto key = [](Rgb c) { return (uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B; };
    for (int32_t y = 0; y < ClientHeight; ++y) {
        for (int32_t x = 0; x < ClientWidth; ++x) {
            palette.insert(key(DesignPicture().At(x, y)));
        }
    }
    const Area text = ScaledArea(EmptyCells, Scale());
    int32_t blended = 0;
    for (int32_t y = 0; y < StartPicture().Height(); ++y) {
        for (int32_t x = 0; x < StartPicture().Width(); ++x) {
            const bool inText = x >= text.Left && x < text.Left + text.Width && y >= text.Top &&
                                y < text.Top + text.Height;
            blended += !inText && !palette.contains(key(StartPicture().At(x, y))) ? 1 : 0;
        }
    }
    EXPECT_EQ(blended, 0) << "device pixels in colours of no pixel of the board";
    // Text drawn at 1.5, or at 2 and shrunk: about 1.5 x 1.5 times the ink of the 1x text.
    for (const Area& line : LabelLines) {
        EXPECT_GE(InkIn(StartPicture(), ScaledArea(line, Scale())),
                  2 * InkIn(DesignPicture(), line))
            << ToString(line);
    }
}

INSTANTIATE_TEST_SUITE_P(Scale1_5, FractionalScaleTest, ::testing::Values(1.5));

}  // namespace
}  // namespace kostibal::e2e
