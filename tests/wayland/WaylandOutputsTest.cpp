// The game moved between two outputs of another scale, as a player moves it from a laptop's screen
// to a monitor: drawn again at the density of the output it stands on, pixel for pixel as a
// window opened there draws itself, at the same size in logical pixels, and played on as before.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "PicturePng.h"
#include "RunningGame.h"
#include "WaylandDesktop.h"

namespace kostibal::e2e {
namespace {

// HEADLESS-1 on the left, HEADLESS-2 on its right.
const std::vector<double> OutputScales{1, 2};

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

const Screenshot& DesignPicture() {
    static const Screenshot picture = ReadPicturePng(KOSTIBAL_README_PICTURE);
    return picture;
}

// What is wrong with picture as the start board drawn at the whole scale by: every design pixel
// outside the text a block of by x by device pixels in the design's colour, and the text rendered
// at that density rather than enlarged from 1x.
std::string CheckStartDrawnAt(const Screenshot& picture, int32_t by) {
    const std::vector<Area> labels(LabelLines.begin(), LabelLines.end());
    std::string wrong = DescribeScaledDifference(picture, DesignPicture(), by, labels);
    wrong += CheckStartBoard(Downsampled(picture, by));
    for (const Area& line : labels) {
        const Area device = ScaledArea(line, by);
        if (InkIn(picture, device) < by * by / 2 * InkIn(DesignPicture(), line)) {
            wrong += "; too little ink in " + ToString(line);
        }
        if (by > 1) {
            Screenshot text(device.Width, device.Height);
            text.Paste(picture, device, {0, 0});
            if (DescribeScaledDifference(text, Downsampled(text, by), by).empty()) {
                wrong += "; the text of " + ToString(line) + " is the 1x text enlarged";
            }
        }
    }
    return wrong;
}

// Whatever the tests need of the game's window as the tree shows it.
WaylandView ViewOf(const WaylandGame& game) {
    const std::optional<WaylandView> view = game.View();
    if (!view) {
        throw std::runtime_error("the game's window is gone");
    }
    return *view;
}

// A game opened on the output at index, its start board drawn and holding still.
std::unique_ptr<WaylandGame> StartOn(WaylandDesktop& desktop, size_t index) {
    desktop.FocusOutput(index);
    auto game = std::make_unique<WaylandGame>(desktop);
    // sway opens a window on the focused output; but sway 1.10 opens the window of a program
    // started from one it started itself, as the harness's launcher is, on the workspace that
    // was focused then, wherever that is now. Such a window is moved where it is wanted.
    if (const WaylandView view = ViewOf(*game); view.Output != WaylandDesktop::OutputName(index)) {
        desktop.MoveToOutput(view, index);
    }
    const std::string drawn = WaitForStillBoard(*game, desktop.Scales()[index]);
    if (!drawn.empty()) {
        throw std::runtime_error("the board never appeared: " + drawn);
    }
    return game;
}

// The start board as a game draws it on a desktop of one output at each scale, checked against
// the design: what a window on an output of that scale must show, pixel for pixel, however it
// came there. Where two outputs differ, SDL's window begins at the larger scale before it learns
// which one it stands on, so a window opened beside another output has been through a change of
// scale already.
struct FreshStart {
    std::vector<Screenshot> Pictures;
    std::string Wrong;  // what was wrong with them, empty where nothing
};

const FreshStart& FreshStarts() {
    static const FreshStart fresh = [] {
        FreshStart made;
        for (const double scale : OutputScales) {
            WaylandDesktop alone(scale);
            const std::unique_ptr<WaylandGame> game = StartOn(alone, 0);
            const Screenshot& picture = *game->LastPicture();
            if (const std::string wrong = CheckStartDrawnAt(picture, static_cast<int32_t>(scale));
                !wrong.empty()) {
                made.Wrong += "at " + std::to_string(scale) + ": " + wrong + "; ";
            }
            made.Pictures.push_back(picture);
        }
        return made;
    }();
    return fresh;
}

// From the output the game opens on to the other one, and back.
struct Move {
    const char* Name;
    size_t From;
    size_t To;
};

void PrintTo(const Move& move, std::ostream* os) { *os << move.Name; }

const std::array<Move, 2> Moves{{
    {"FromScale1ToScale2AndBack", 0, 1},
    {"FromScale2ToScale1AndBack", 1, 0},
}};

class MovedBetweenOutputsTest : public ::testing::TestWithParam<Move> {
protected:
    void SetUp() override {
        ASSERT_EQ(FreshStarts().Wrong, "");
        if (!SharedDesktop()) {
            SharedDesktop() = std::make_unique<WaylandDesktop>(OutputScales);
        }
        game_ = StartOn(Desktop(), GetParam().From);
        ASSERT_EQ(ViewOf(*game_).Output, WaylandDesktop::OutputName(GetParam().From));
    }
    void TearDown() override { game_.reset(); }

    WaylandDesktop& Desktop() { return *SharedDesktop(); }
    WaylandGame& Game() { return *game_; }

    // Moves the window onto the output at index and waits until it shows expected there, at
    // the same size in logical pixels.
    std::string MoveAndWaitFor(size_t index, const std::string& caption,
                               const Screenshot& expected) {
        Desktop().MoveToOutput(ViewOf(Game()), index);
        if (std::string wrong = Game().WaitUntil(Shows(caption, expected)); !wrong.empty()) {
            return wrong;
        }
        const WaylandView view = ViewOf(Game());
        std::string wrong;
        if (view.Output != WaylandDesktop::OutputName(index)) {
            wrong += "the window is on " + view.Output + "; ";
        }
        if (view.Content.Width != ClientWidth || view.Content.Height != ClientHeight) {
            wrong += "the window is " + std::to_string(view.Content.Width) + "x" +
                     std::to_string(view.Content.Height) + " logical pixels; ";
        }
        return wrong;
    }

private:
    std::unique_ptr<WaylandGame> game_;
};

// Image7 slid down into the empty left cell, on a picture of the start board at scale by.
Screenshot Image7SlidDown(const Screenshot& start, int32_t by) {
    return AfterSlide(start, ScaledArea(Start("Image7").Bounds, by),
                      {ScaledLength(104, by), ScaledLength(404, by)});
}

TEST_P(MovedBetweenOutputsTest, IsDrawnAgainAtTheNewDensityAtItsSizeAndPlaysOn) {
    const Move& move = GetParam();
    const Screenshot& from = FreshStarts().Pictures[move.From];
    const Screenshot& to = FreshStarts().Pictures[move.To];
    const auto fromBy = static_cast<int32_t>(OutputScales[move.From]);
    const auto toBy = static_cast<int32_t>(OutputScales[move.To]);
    ASSERT_EQ(DescribeDifference(*Game().LastPicture(), from), "")
        << "opened on " << WaylandDesktop::OutputName(move.From) << " beside the other output";

    ASSERT_EQ(MoveAndWaitFor(move.To, "Kostibal", to), "");
    // The first press after the move lands where the pointer is, at the new density.
    Game().Drag(Button::Left, {154, 354}, {154, 460});
    ASSERT_EQ(Game().WaitUntil(Shows("Kostibal: 1", Image7SlidDown(to, toBy))), "");

    ASSERT_EQ(MoveAndWaitFor(move.From, "Kostibal: 1", Image7SlidDown(from, fromBy)), "");
    Game().Drag(Button::Left, {154, 454}, {154, 350});
    EXPECT_EQ(Game().WaitUntil(Shows("Kostibal: 2", from)), "");
    EXPECT_EQ(Game().Process().CapturedErr(), "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, MovedBetweenOutputsTest, ::testing::ValuesIn(Moves),
                         [](const ::testing::TestParamInfo<Move>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kostibal::e2e
