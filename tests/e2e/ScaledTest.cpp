// On a desktop scaled by a whole number or a fraction, the game opens that much larger, every
// design pixel a block of device pixels with no blended colour, the labels rendered anew at the
// larger size, and it plays exactly as at 1x. On X11 the game scales itself, and a screen too
// small for the scale gets the largest quarter that fits; under Wine, Windows' density is set
// as a player sets it and SDL scales the window.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameLaunch.h"
#include "RunningGame.h"

namespace kostibal::e2e {
namespace {

// How a desktop says that it is scaled, and the scale the game is to take from it.
struct ScaledDesktop {
    const char* Name;
    std::string Resources;                                       // in the X server's database
    std::vector<std::pair<std::string, std::string>> Variables;  // in the game's environment
    int LauncherDpi;  // given through the launcher (Wine's LogPixels); 0 for none
    double Scale;
    std::string Screen = "2048x1536x24";
    // Where the client area stands, where it is not its design place scaled (X11 only).
    std::optional<Point> Origin = std::nullopt;
};

void PrintTo(const ScaledDesktop& desktop, std::ostream* os) { *os << desktop.Name; }

// The label boxes in which the text, rendered at the larger size, differs from the design.
std::vector<Area> LabelBoxes() { return {LabelLines.begin(), LabelLines.end()}; }

Point Scaled(Point design, double s) { return {ScaledLength(design.X, s), ScaledLength(design.Y, s)}; }

uint32_t Key(Rgb c) { return uint32_t{c.R} << 16 | uint32_t{c.G} << 8 | c.B; }

constexpr int DesignDpi = 96;

class ScaledTest : public RunningGame, public ::testing::WithParamInterface<ScaledDesktop> {
protected:
    std::string Screen() const override { return GetParam().Screen; }
    std::string Resources() const override { return GetParam().Resources; }
    GameSession::Settings GameSettings() const override {
        GameSession::Settings settings;
        settings.Variables = GetParam().Variables;
        settings.Errors = Output::Capture;
        return settings;
    }
    double Scale() const override { return GetParam().Scale; }

    void SetUp() override {
        // The design picture: the same game on an unscaled desktop of its own.
        {
            VirtualDisplay plain;
            GameSession game(plain);
            ASSERT_EQ(WaitForStillBoard(game), "") << "the unscaled board never appeared";
            design_ = *game.LastPicture();
        }
        if (GetParam().LauncherDpi != 0) {
            SetLauncherDensity(GetParam().LauncherDpi);
        }
        RunningGame::SetUp();
    }

    void TearDown() override {
        // The next test, of this suite or another, starts at the design density again.
        if (GetParam().LauncherDpi != 0) {
            EndGame();
            SetLauncherDensity(DesignDpi);
        }
    }

    const Screenshot& Design() const { return *design_; }

    void ChecksSizeAndPlace() {
        const double s = Scale();
        EXPECT_EQ(StartPicture().Width(), ScaledLength(ClientWidth, s));
        EXPECT_EQ(StartPicture().Height(), ScaledLength(ClientHeight, s));
        // Windows places the scaled frame itself, its caption as high as the density makes it.
        if (GameScalesToTheDesktop) {
            const Point origin = Game().ScreenOrigin();
            const Point expected = GetParam().Origin.value_or(Scaled(ScreenPosition, s));
            EXPECT_EQ(origin.X, expected.X);
            EXPECT_EQ(origin.Y, expected.Y);
        }
        EXPECT_EQ(GameErr(Game().Process()), "") << Game().Process().CapturedErr();
    }

    void ChecksTiles() {
        EXPECT_EQ(DescribeScaledDifference(StartPicture(), Design(), Scale(), LabelBoxes()), "");
        EXPECT_EQ(CheckScaledPieces(StartPicture(), Scale()), "");
    }

    void ChecksLabels() {
        const double s = Scale();
        // A picture enlarged from 1x holds only the colours that 1x has; text rendered anew at
        // the larger size has shades of its own along its curves.
        std::set<uint32_t> designShades;
        for (const Area& line : LabelLines) {
            for (int32_t y = line.Top; y < line.Top + line.Height; ++y) {
                for (int32_t x = line.Left; x < line.Left + line.Width; ++x) {
                    designShades.insert(Key(Design().At(x, y)));
                }
            }
        }
        for (const Area& line : LabelLines) {
            const Area device = ScaledArea(line, s);
            int32_t newShades = 0;
            for (int32_t y = device.Top; y < device.Top + device.Height; ++y) {
                for (int32_t x = device.Left; x < device.Left + device.Width; ++x) {
                    newShades += designShades.count(Key(StartPicture().At(x, y))) == 0 ? 1 : 0;
                }
            }
            // Enlarged, there would be none; at 1.25 the larger face brings a dozen or more.
            EXPECT_GE(newShades, 8) << "label line " << ToString(line) << " looks enlarged";
            // Text drawn s times as high leaves about s squared times the ink of the design's.
            EXPECT_GE(InkIn(StartPicture(), device), s * s / 2 * InkIn(Design(), line))
                << "label line " << ToString(line);
        }
    }

    void ChecksPlay() {
        const double s = Scale();
        // Image7 down into the empty cell, and the green bar against the top edge: refused.
        Game().Drag(Button::Left, Scaled({154, 354}, s), Scaled({154, 460}, s));
        const Screenshot afterSlide = AfterSlide(Design(), Start("Image7").Bounds, {104, 404});
        const auto shows = [&](const std::string& caption) {
            return [&, caption](const std::string& seen, const Screenshot& picture) {
                if (seen != caption) {
                    return "caption is \"" + seen + "\"";
                }
                return DescribeScaledDifference(picture, afterSlide, s, LabelBoxes());
            };
        };
        ASSERT_EQ(Game().WaitUntil(shows("Kostibal: 1")), "");
        Game().Drag(Button::Left, Scaled({204, 254}, s), Scaled({204, 150}, s));
        EXPECT_EQ(Game().WaitUntil(shows("Kostibal: 1")), "");
    }

private:
    std::optional<Screenshot> design_;
};

// One game per desktop, since under Wine each start costs seconds: looked at, then played.
TEST_P(ScaledTest, OpensPaintsAndPlaysAtItsScale) {
    {
        SCOPED_TRACE("the window's size and place");
        ChecksSizeAndPlace();
    }
    {
        SCOPED_TRACE("the tiles");
        ChecksTiles();
    }
    {
        SCOPED_TRACE("the labels");
        ChecksLabels();
    }
    SCOPED_TRACE("a slide and a refusal in device pixels");
    ChecksPlay();
}

std::vector<ScaledDesktop> Desktops() {
    if (!GameScalesToTheDesktop) {
        return {
            {"LogPixels120", "", {}, 120, 1.25},
            {"LogPixels144", "", {}, 144, 1.5},
            {"LogPixels192", "", {}, 192, 2},
        };
    }
    return {
        {"XftDpi120", "Xft.dpi:\t120\n", {}, 0, 1.25},
        {"XftDpi144", "Xft.dpi:\t144\n", {}, 0, 1.5},
        {"XftDpi168", "Xft.dpi:\t168\n", {}, 0, 1.75},
        {"XftDpi192", "Xft.dpi:\t192\n", {}, 0, 2},
        {"GdkScale2", "", {{"GDK_SCALE", "2"}}, 0, 2},
        // GDK_SCALE, the scale the desktop gives its GTK programs, wins over Xft.dpi; SDL's X11
        // driver reads Xft.dpi first and would report 1 here.
        {"GdkScale2OverXftDpi96", "Xft.dpi:\t96\n", {{"GDK_SCALE", "2"}}, 0, 2},
        // 2 would take 1096 of 768 lines with a title bar, 1.25 takes 685; the window then
        // moves up so that its bottom and a frame's 50 lines stay on the screen.
        {"XftDpi192OnALaptopScreen", "Xft.dpi:\t192\n", {}, 0, 1.25, "1366x768x24",
         Point{284, 83}},
    };
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScaledTest, ::testing::ValuesIn(Desktops()),
                         [](const ::testing::TestParamInfo<ScaledDesktop>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kostibal::e2e
