// The page on the screens players meet it on: desktops at their own size and density, phones
// upright and turned. The board fits each whole, keeps its proportions, is drawn at the screen's
// density and is played in board pixels; the window's caption shows above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "PicturePng.h"
#include "RunningPage.h"
#include "Scenarios.h"

namespace kostibal::e2e {
namespace {

struct ScreenProfile {
    const char* Name;
    WebSession::Settings Settings;
};

inline void PrintTo(const ScreenProfile& screen, std::ostream* os) { *os << screen.Name; }

constexpr ScreenProfile Desktop{"Desktop", {1.0, 1280, 800, false}};
constexpr ScreenProfile Screens[] = {
    Desktop,
    {"DenseDesktop", {2.0, 1280, 800, false}},
    {"Phone360", {3.0, 360, 740, true}},
    {"Phone412", {2.625, 412, 915, true}},
    {"Phone320", {2.0, 320, 568, true}},
    {"TurnedPhone", {3.0, 740, 360, true}},
};

// check, applied to the board's own pixels within the page's picture.
GameSession::Check OnBoardPixels(GameSession::Check check) {
    return [check = std::move(check)](const std::string& caption, const Screenshot& picture) {
        return check(caption, BoardPixels(picture));
    };
}

// Image7 dragged a cell down from the start: what is amiss once the page has had its time to
// show the slide counted and the piece moved.
std::string SlideImage7Down(WebSession& page, const Screenshot& start) {
    page.Drag(Button::Left, {154, 354}, {154, 460});
    return page.WaitUntil(OnBoardPixels(
        Shows("Kostibal: 1", AfterSlide(BoardPixels(start), Start("Image7").Bounds, {104, 404}))));
}

// Every colour the board has outside its text.
std::vector<Rgb> BoardPalette() {
    std::vector<Rgb> palette{Black, White, ButtonFace};
    for (const TileColours& tile : {Yellow, Red, Blue, Green}) {
        palette.insert(palette.end(), {tile.Face, tile.Dark, tile.Light});
    }
    return palette;
}

// Device pixels of picture, outside the text the board's area text covers, whose colour the
// board does not have: a picture scaled with smoothing blends neighbouring colours.
std::string CheckNoBlendedColours(const Screenshot& picture, const Area& text) {
    const double scale = std::min(static_cast<double>(picture.Width()) / ClientWidth,
                                  static_cast<double>(picture.Height()) / ClientHeight);
    const std::vector<Rgb> palette = BoardPalette();
    int blended = 0;
    std::string first;
    for (int32_t y = 0; y < picture.Height(); ++y) {
        for (int32_t x = 0; x < picture.Width(); ++x) {
            const double bx = x / scale;
            const double by = y / scale;
            if (bx >= text.Left - 1 && bx < text.Left + text.Width + 1 && by >= text.Top - 1 &&
                by < text.Top + text.Height + 1) {
                continue;
            }
            if (std::find(palette.begin(), palette.end(), picture.At(x, y)) == palette.end() &&
                blended++ == 0) {
                first =
                    std::to_string(x) + "," + std::to_string(y) + " " + ToString(picture.At(x, y));
            }
        }
    }
    return blended == 0 ? std::string()
                        : std::to_string(blended) + " device pixels of no board colour, the " +
                              "first at " + first;
}

// Device pixels in the labels' lines that differ from both neighbours in their row. A label
// drawn at the board's own size and scaled up comes in blocks of two device pixels or more,
// which have none; one drawn at the screen's density has them all along its letters' edges.
int32_t LoneDevicePixelsInLabels(const Screenshot& picture) {
    const double scale = std::min(static_cast<double>(picture.Width()) / ClientWidth,
                                  static_cast<double>(picture.Height()) / ClientHeight);
    int32_t lone = 0;
    for (const Area& line : LabelLines) {
        const auto device = [&](int32_t at) { return static_cast<int32_t>(at * scale); };
        for (int32_t y = device(line.Top); y < device(line.Top + line.Height); ++y) {
            for (int32_t x = device(line.Left) + 1; x + 1 < device(line.Left + line.Width); ++x) {
                const Rgb c = picture.At(x, y);
                if (IsInk(c) && c != picture.At(x - 1, y) && c != picture.At(x + 1, y)) {
                    ++lone;
                }
            }
        }
    }
    return lone;
}

class WebScreenTest : public RunningPage, public ::testing::WithParamInterface<ScreenProfile> {
protected:
    WebSession::Settings PageSettings() const override { return GetParam().Settings; }
};

TEST_P(WebScreenTest, BoardFitsWholeWithItsProportionsAndTheCaptionAboveIt) {
    const WebSession::Settings& screen = GetParam().Settings;
    const WebSession::PageLayout page = Page().Layout();
    const WebSession::Box& board = page.Canvas;
    EXPECT_GE(board.X, 0);
    EXPECT_GE(board.Y, 0);
    EXPECT_LE(board.X + board.Width, page.ViewportWidth);
    EXPECT_LE(board.Y + board.Height, page.ViewportHeight);
    // No sideways scrolling: the layout viewport is the screen's width and holds the page.
    EXPECT_EQ(page.LayoutWidth, screen.Width);
    EXPECT_LE(page.ScrollWidth, page.LayoutWidth);
    // Proportions kept to within a CSS pixel.
    EXPECT_LE(std::abs(board.Width * ClientHeight - board.Height * ClientWidth), ClientHeight)
        << board.Width << " x " << board.Height;
    // The canvas's own pixels are the screen's.
    EXPECT_NEAR(page.BackingWidth, board.Width * screen.DeviceScale, 1.0);
    EXPECT_NEAR(page.BackingHeight, board.Height * screen.DeviceScale, 1.0);
    // The page's style gives the canvas the size its script works out, so that the script need
    // not lay the page out anew as the program starts: sized by the style alone, the canvas is
    // left as it is by the script.
    EXPECT_EQ(Page().Evaluate(R"((() => {
        const canvas = document.getElementById('canvas');
        const set = [canvas.style.width, canvas.style.height];
        canvas.style.width = canvas.style.height = '';
        fit();
        const changed = canvas.style.width + ' ' + canvas.style.height;
        if (changed === ' ') {
          [canvas.style.width, canvas.style.height] = set;
        }
        return changed;
      })())"),
              "\" \"");
    if (screen.Phone) {
        EXPECT_GE(std::max(board.Width / page.ViewportWidth, board.Height / page.ViewportHeight),
                  0.9)
            << board.Width << " x " << board.Height << " in " << page.ViewportWidth << " x "
            << page.ViewportHeight;
    } else {
        EXPECT_EQ(board.Width, ClientWidth);
        EXPECT_EQ(board.Height, ClientHeight);
    }
    // The caption, as a title bar shows it: seen, above the board, as wide as the board.
    EXPECT_EQ(page.CaptionText, "Kostibal");
    EXPECT_GT(page.Caption.Height, 0);
    EXPECT_GE(page.Caption.Y, 0);
    EXPECT_LE(page.Caption.Y + page.Caption.Height, board.Y + 0.5);
    EXPECT_NEAR(page.Caption.X, board.X, 0.5);
    EXPECT_NEAR(page.Caption.Width, board.Width, 0.5);

    EXPECT_EQ(CheckStartBoard(BoardPixels(StartPicture())), "");
    EXPECT_EQ(CheckNoBlendedColours(StartPicture(), EmptyCells), "");
}

// A slide counts on every screen, in the caption on the page as in the title, and moves the
// piece where the board's own pixels say.
TEST_P(WebScreenTest, ASlideShowsAndCountsInTheCaption) {
    EXPECT_EQ(SlideImage7Down(Page(), StartPicture()), "");
    EXPECT_EQ(Page().Layout().CaptionText, "Kostibal: 1");
}

INSTANTIATE_TEST_SUITE_P(Screens, WebScreenTest, ::testing::ValuesIn(Screens),
                         [](const ::testing::TestParamInfo<ScreenProfile>& info) {
                             return std::string(info.param.Name);
                         });

// On a desktop the page is the desktop's window: the board at its own size, pixel for pixel
// the picture of the desktop game.
class WebDesktopTest : public RunningPage {
protected:
    WebSession::Settings PageSettings() const override { return Desktop.Settings; }
};

// The labels' letters are the same pixels, their antialiasing within a few levels: the page's
// freetype, built for the browser, rounds a shade differently from the desktop's.
TEST_F(WebDesktopTest, StartPictureIsTheDesktopGamesPixelForPixel) {
    const Screenshot desktop = ReadPicturePng(KOSTIBAL_README_PICTURE);
    const Screenshot& page = StartPicture();
    ASSERT_EQ(page.Width(), desktop.Width());
    ASSERT_EQ(page.Height(), desktop.Height());
    const auto inLabels = [](int32_t x, int32_t y) {
        return std::any_of(LabelLines.begin(), LabelLines.end(), [&](const Area& a) {
            return x >= a.Left && x < a.Left + a.Width && y >= a.Top && y < a.Top + a.Height;
        });
    };
    int differ = 0;
    int worst = 0;
    std::string first;
    for (int32_t y = 0; y < page.Height(); ++y) {
        for (int32_t x = 0; x < page.Width(); ++x) {
            const Rgb a = page.At(x, y);
            const Rgb b = desktop.At(x, y);
            const int apart = std::max({std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B)});
            worst = std::max(worst, inLabels(x, y) ? apart : 0);
            const bool same = inLabels(x, y) ? apart <= 8 : apart == 0;
            if (!same && differ++ == 0) {
                first = std::to_string(x) + "," + std::to_string(y) + " is " + ToString(a) +
                        ", the desktop's " + ToString(b);
            }
        }
    }
    EXPECT_EQ(differ, 0) << "the first at " << first;
    EXPECT_LE(worst, 8);
}

// A browser that gives the page no WebGL, as one that trusts no GPU there does: SDL's software
// renderer draws the board at its own size, into the whole canvas, and the browser scales it up
// to a dense screen, each pixel a block.
class WebWithoutWebGLTest : public RunningPage {
protected:
    WebSession::Settings PageSettings() const override {
        WebSession::Settings settings;
        settings.DeviceScale = 2.0;
        settings.Width = 1280;
        settings.Height = 800;
        settings.WebGL = false;
        return settings;
    }
};

TEST_F(WebWithoutWebGLTest, DenseScreenShowsTheWholeBoardScaledUpAndPlays) {
    ASSERT_FALSE(PageHasWebGL());
    const WebSession::PageLayout page = Page().Layout();
    EXPECT_EQ(page.BackingWidth, ClientWidth);
    EXPECT_EQ(page.BackingHeight, ClientHeight);
    EXPECT_EQ(StartPicture().Width(), 2 * ClientWidth);
    EXPECT_EQ(CheckStartBoard(BoardPixels(StartPicture())), "");

    // A resize that leaves the canvas as it was (the page's own, for a changed density; a
    // phone's address bar going) sets the canvas's size all the same, which wipes a canvas
    // drawn without WebGL: the board is drawn again.
    Page().Evaluate("window.dispatchEvent(new Event('resize'))");
    EXPECT_EQ(Page().WaitUntil(OnBoardPixels(Shows("Kostibal", BoardPixels(StartPicture())))), "");
    EXPECT_EQ(SlideImage7Down(Page(), StartPicture()), "");
}

// On a phone of density 3 the labels are drawn at the screen's density, not scaled up from the
// board's size, while the tiles stay solid colours, sharp-edged.
class WebPhoneDensityTest : public RunningPage {
protected:
    WebSession::Settings PageSettings() const override { return {3.0, 360, 740, true}; }
};

TEST_F(WebPhoneDensityTest, LabelsHaveInkAtDeviceResolutionAndTilesStaySolid) {
    EXPECT_GE(LoneDevicePixelsInLabels(StartPicture()), 30);
    EXPECT_EQ(CheckNoBlendedColours(StartPicture(), EmptyCells), "");
}

// The board's pixels outside the labels' lines as expected's; the labels, drawn at each
// screen's density, differ from one density to the next.
std::string CheckBesideTheLabels(const Screenshot& board, const Screenshot& expected) {
    Screenshot masked = board;
    Screenshot wanted = expected;
    for (const Area& line : LabelLines) {
        for (int32_t y = line.Top; y < line.Top + line.Height; ++y) {
            for (int32_t x = line.Left; x < line.Left + line.Width; ++x) {
                masked.Set(x, y, Black);
                wanted.Set(x, y, Black);
            }
        }
    }
    return DescribeDifference(masked, wanted);
}

// The screen changing under a page: where it starts, and what it turns into, in turn.
struct ScreenChanges {
    const char* Name;
    WebSession::Settings Start;
    std::array<WebSession::Settings, 3> Then;
};

inline void PrintTo(const ScreenChanges& changes, std::ostream* os) { *os << changes.Name; }

// Chromium reloads a page whose screen turns from a desktop's into a phone's, so each stays one
// kind; its emulated screens announce a new density only along with a new size.
constexpr ScreenChanges Changes[] = {
    {"DesktopWindowResizedAndMoved",
     {1.0, 1280, 800, false},
     {{{2.0, 1200, 760, false}, {2.0, 420, 400, false}, {1.5, 1280, 800, false}}}},
    {"PhoneTurnedAndBack",
     {3.0, 360, 740, true},
     {{{3.0, 740, 360, true}, {3.0, 360, 740, true}, {2.625, 412, 915, true}}}},
};

class WebScreenChangeTest : public RunningPage,
                            public ::testing::WithParamInterface<ScreenChanges> {
protected:
    WebSession::Settings PageSettings() const override { return GetParam().Start; }
};

// The board fits anew, at the new density, and is played there: Image7 down and up again in
// turn, each slide counted.
TEST_P(WebScreenChangeTest, BoardFitsAnewAndPlaysOn) {
    const Screenshot board = BoardPixels(StartPicture());
    int count = 0;
    for (const WebSession::Settings& to : GetParam().Then) {
        SCOPED_TRACE(std::to_string(to.Width) + "x" + std::to_string(to.Height) + "@" +
                     std::to_string(to.DeviceScale));
        Page().ChangeScreen(to);
        const WebSession::PageLayout page = Page().Layout();
        EXPECT_LE(page.Canvas.X + page.Canvas.Width, page.ViewportWidth);
        EXPECT_LE(page.Canvas.Y + page.Canvas.Height, page.ViewportHeight);
        EXPECT_LE(page.ScrollWidth, page.LayoutWidth);
        EXPECT_NEAR(page.BackingWidth, page.Canvas.Width * to.DeviceScale, 1.0);
        EXPECT_NEAR(page.BackingHeight, page.Canvas.Height * to.DeviceScale, 1.0);
        if (to.Width >= 440 && to.Height >= 560) {
            EXPECT_EQ(page.Canvas.Width, ClientWidth);
            EXPECT_EQ(page.Canvas.Height, ClientHeight);
        }
        const bool down = count % 2 == 0;
        Page().Drag(Button::Left, down ? Point{154, 354} : Point{154, 454},
                    down ? Point{154, 460} : Point{154, 350});
        ++count;
        const Screenshot expected =
            down ? AfterSlide(board, Start("Image7").Bounds, {104, 404}) : board;
        const std::string caption = "Kostibal: " + std::to_string(count);
        EXPECT_EQ(Page().WaitUntil([&](const std::string& title, const Screenshot& picture) {
            if (title != caption) {
                return "title is \"" + title + "\"";
            }
            if (picture.Width() != page.BackingWidth) {
                return std::string("the picture is not at the new density");
            }
            return CheckBesideTheLabels(BoardPixels(picture), expected);
        }),
                  "");
        if (to.DeviceScale >= 2.0) {
            EXPECT_GE(LoneDevicePixelsInLabels(*Page().LastPicture()), 30);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WebScreenChangeTest, ::testing::ValuesIn(Changes),
                         [](const ::testing::TestParamInfo<ScreenChanges>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kostibal::e2e
