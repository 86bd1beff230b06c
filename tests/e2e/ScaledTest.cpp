// On an X11 desktop scaled to 2x the game opens at twice the size, every design pixel a 2 x 2
// block and the labels rendered anew at the larger size, and plays exactly as at 1x.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "RunningGame.h"

namespace kostibal::e2e {
namespace {

// How a desktop says that it is scaled.
struct ScaledDesktop {
    const char* Name;
    std::string Resources;                                       // in the server's database
    std::vector<std::pair<std::string, std::string>> Variables;  // in the game's environment
};

void PrintTo(const ScaledDesktop& desktop, std::ostream* os) { *os << desktop.Name; }

constexpr int32_t Scale2 = 2;

// The label boxes in which the text, rendered at the larger size, may differ from the doubled
// design picture.
std::vector<Area> LabelBoxes() { return {LabelLines.begin(), LabelLines.end()}; }

class ScaledTest : public RunningGame, public ::testing::WithParamInterface<ScaledDesktop> {
protected:
    std::string Screen() const override { return "2048x1536x24"; }
    std::string Resources() const override { return GetParam().Resources; }
    GameSession::Settings GameSettings() const override {
        GameSession::Settings settings;
        settings.Variables = GetParam().Variables;
        settings.Errors = Output::Capture;
        return settings;
    }
    int32_t Scale() const override { return Scale2; }

    void SetUp() override {
        // The design picture: the same game on an unscaled desktop of its own.
        {
            VirtualDisplay plain;
            GameSession game(plain);
            ASSERT_EQ(WaitForStillBoard(game), "") << "the unscaled board never appeared";
            design_ = *game.LastPicture();
        }
        RunningGame::SetUp();
    }

    const Screenshot& Design() const { return *design_; }

private:
    std::optional<Screenshot> design_;
};

TEST_P(ScaledTest, OpensAtTwiceTheSizeInItsScaledPlace) {
    EXPECT_EQ(StartPicture().Width(), ClientWidth * Scale2);
    EXPECT_EQ(StartPicture().Height(), ClientHeight * Scale2);
    const Point origin = Game().ScreenOrigin();
    EXPECT_EQ(origin.X, ScreenPosition.X * Scale2);
    EXPECT_EQ(origin.Y, ScreenPosition.Y * Scale2);
    EXPECT_EQ(Game().Process().CapturedErr(), "");
}

TEST_P(ScaledTest, StartPictureIsTheDesignPictureDoubledWithTheTextInItsBoxes) {
    EXPECT_EQ(DescribeScaledDifference(StartPicture(), Design(), Scale2, LabelBoxes()), "");
    for (const Area& line : LabelLines) {
        const Area doubled{line.Left * Scale2, line.Top * Scale2, line.Width * Scale2,
                           line.Height * Scale2};
        // Text drawn at twice the height leaves about four times the ink of the design's.
        EXPECT_GE(InkIn(StartPicture(), doubled), 2 * InkIn(Design(), line))
            << "label line " << ToString(line);
    }
}

TEST_P(ScaledTest, ADragInDevicePixelsSlidesAndCountsAsAtScaleOne) {
    // Image7 down into the empty cell, and the green bar against the top edge: refused.
    Game().Drag(Button::Left, {154 * Scale2, 354 * Scale2}, {154 * Scale2, 460 * Scale2});
    const Screenshot afterSlide = AfterSlide(Design(), Start("Image7").Bounds, {104, 404});
    const auto shows = [&](const std::string& caption) {
        return [&, caption](const std::string& seen, const Screenshot& picture) {
            if (seen != caption) {
                return "caption is \"" + seen + "\"";
            }
            return DescribeScaledDifference(picture, afterSlide, Scale2, LabelBoxes());
        };
    };
    ASSERT_EQ(Game().WaitUntil(shows("Kostibal: 1")), "");
    Game().Drag(Button::Left, {204 * Scale2, 254 * Scale2}, {204 * Scale2, 150 * Scale2});
    EXPECT_EQ(Game().WaitUntil(shows("Kostibal: 1")), "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScaledTest,
                         ::testing::Values(ScaledDesktop{"XftDpi192", "Xft.dpi:\t192\n", {}},
                                           ScaledDesktop{"GdkScale2", "", {{"GDK_SCALE", "2"}}}),
                         [](const ::testing::TestParamInfo<ScaledDesktop>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kostibal::e2e
