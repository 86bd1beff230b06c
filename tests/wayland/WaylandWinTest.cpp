// The whole game played on a Wayland output of scale 2: the solver's way out, the winning push,
// and the congratulation box. Where the system has no box of SDL's to show (no zenity), the box
// is the game's own, a second window of the xdg shell, closed with a click on its OK button;
// play then goes on.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "BoardPicture.h"
#include "RunningGame.h"
#include "WayOut.h"
#include "WaylandDesktop.h"

namespace kostibal::e2e {
namespace {

constexpr int32_t By = 2;
constexpr const char* BoxTitle = "Od kostibalu:";

std::optional<WaylandView> WaitForBox(const WaylandDesktop& desktop) {
    std::optional<WaylandView> box;
    PollUntil(
        [&] {
            box = desktop.FindView(BoxTitle);
            return box && box->Content.Width > 0;
        },
        GameLimit, milliseconds(50));
    return box;
}

TEST(WaylandWinTest, WayOutGreetsTheWinningPushInTheGamesOwnBoxAndPlayGoesOn) {
    WaylandDesktop desktop(By);
    WaylandGame::Settings settings;
    // No zenity to be found, so SDL has no box to show on Wayland.
    settings.Variables.emplace_back("PATH", "/nonexistent");
    WaylandGame game(desktop, settings);
    // A drag before the first still picture may find the window still settling into its place.
    ASSERT_EQ(WaitForStillBoard(game, By), "") << "the board never appeared";
    const auto slide = [&](const PieceDrag& drag) { game.Drag(Button::Left, drag.From, drag.To); };

    const auto moves = SolveToExit();
    ASSERT_TRUE(moves.has_value());
    std::map<std::string, Area> pieces;
    ASSERT_EQ(PlayWayOut(*moves, pieces, slide,
                         [&](const std::string& caption) { return game.WaitForCaption(caption); }),
              "");
    const size_t count = moves->size();
    const std::string counted = "Kostibal: " + std::to_string(count);
    const Area over{104, 304, 200, 200};
    const auto squareOverTheExit = [&](const std::string& caption, const Screenshot& picture) {
        if (caption != counted) {
            return "caption is \"" + caption + "\"";
        }
        return CheckPiece(Downsampled(picture, By), over, Yellow, "Image1");
    };
    ASSERT_EQ(game.WaitUntil(squareOverTheExit), "");

    // The push down over the exit: greeted, refused, not counted.
    game.Drag(Button::Left, {204, 404}, {204, 520});
    std::optional<WaylandView> box = WaitForBox(desktop);
    ASSERT_TRUE(box) << "no window titled \"" << BoxTitle << "\" appeared";
    EXPECT_EQ(box->Shell, "xdg_shell");
    EXPECT_EQ(box->Pid, game.Process().Pid()) << "the box is not the game's own";
    std::optional<Screenshot> picture;
    std::optional<Area> ok;
    // sway decorates a window once it is mapped, and the box draws itself: its place and its
    // picture are settled once it has its title bar and shows its button.
    PollUntil(
        [&] {
            box = desktop.FindView(BoxTitle);
            picture = box && box->Border == "normal" ? desktop.Grab(box->Content) : std::nullopt;
            ok = picture ? FindOwnOkButton(Downsampled(*picture, By)) : std::nullopt;
            return ok.has_value();
        },
        GameLimit, milliseconds(50));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Border, "normal") << "sway draws no title bar over the box";
    ASSERT_TRUE(ok) << "the box shows no OK button of the game's own";
    EXPECT_GT(InkIn(Downsampled(*picture, By), {0, 0, box->Content.Width, ok->Top}), 20)
        << "the box shows no text above its button";
    const Point centre = ok->Centre();
    desktop.Click(box->Content.Left + centre.X + 0.5, box->Content.Top + centre.Y + 0.5);
    EXPECT_TRUE(PollUntil([&] { return !desktop.FindView(BoxTitle); }, GameLimit,
                          milliseconds(20)))
        << "the box is still open after OK";
    EXPECT_EQ(game.WaitUntil(squareOverTheExit), "");

    // Play goes on: the last slide of the way out, undone, counts.
    const SolverMove& last = moves->back();
    slide(DragPastEdge(pieces, last.Piece, -last.DLeft, -last.DTop));
    EXPECT_EQ(game.WaitForCaption("Kostibal: " + std::to_string(count + 1)), "");
    EXPECT_EQ(game.Process().CapturedErr(), "");
}

}  // namespace
}  // namespace kostibal::e2e
