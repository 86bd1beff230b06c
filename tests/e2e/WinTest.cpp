// The whole game played with the pointer: the solver's way out, then the winning push and the
// congratulation box, closed as a player closes it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include "RunningGame.h"
#include "Solver.h"

namespace kostibal::e2e {
namespace {

using WinTest = RunningGame;

constexpr const char* BoxTitle = "Od kostibalu:";

GameSession::Check CaptionIs(std::string caption) {
    return [caption = std::move(caption)](const std::string& seen, const Screenshot&) {
        return seen == caption ? std::string() : "caption is \"" + seen + "\"";
    };
}

// Press at the piece's centre, release just past its edge in the direction of the slide.
void Slide(GameSession& game, std::map<std::string, Area>& pieces, const std::string& name,
           int32_t dLeft, int32_t dTop) {
    Area& at = pieces.at(name);
    const Point centre{at.Left + at.Width / 2, at.Top + at.Height / 2};
    const auto beyond = [](int32_t d, int32_t half) {
        return d == 0 ? 0 : (d > 0 ? 1 : -1) * (half + 8);
    };
    game.Drag(Button::Left, centre,
              {centre.X + beyond(dLeft, at.Width / 2), centre.Y + beyond(dTop, at.Height / 2)});
    at.Left += dLeft;
    at.Top += dTop;
}

// Polls for the box's window; 0 when none appeared within the limit.
WindowId WaitForBox(XConnection* x) {
    const auto deadline = Clock::now() + GameLimit;
    while (Clock::now() < deadline) {
        if (const WindowId box = FindViewableWindow(x, BoxTitle)) {
            return box;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    return 0;
}

// Return on the focused box presses its one button.
void CloseBox(GameSession& game, WindowId box) {
    const CommandResult closed = RunCommand(
        {KOSTIBAL_XDOTOOL, "windowfocus", "--sync", std::to_string(box), "key", "Return"},
        game.ClientEnvironment(), milliseconds(5000));
    ASSERT_TRUE(closed.Exit.Exited && closed.Exit.Code == 0) << closed.Exit.Describe();
}

TEST_F(WinTest, WayOutGreetsTheWinningPushAndPlayGoesOn) {
    const auto moves = SolveToExit();
    ASSERT_TRUE(moves.has_value());
    std::map<std::string, Area> pieces;
    for (const StartPiece& piece : StartPieces) {
        pieces[std::string(piece.Name)] = piece.Bounds;
    }
    int count = 0;
    for (const SolverMove& move : *moves) {
        Slide(Game(), pieces, move.Piece, move.DLeft, move.DTop);
        ++count;
        ASSERT_EQ(Game().WaitUntil(CaptionIs("Kostibal: " + std::to_string(count))), "")
            << "after " << Describe(move);
    }
    const std::string counted = "Kostibal: " + std::to_string(count);
    const Area over{104, 304, 200, 200};
    ASSERT_EQ(CheckPiece(*Game().Grab(), over, Yellow, "Image1"), "");

    for (int push = 1; push <= 2; ++push) {
        SCOPED_TRACE(push);
        // The push down over the exit: greeted, refused, not counted.
        Game().Drag(Button::Left, {204, 404}, {204, 520});
        const WindowId box = WaitForBox(Xvfb().Connection());
        ASSERT_NE(box, 0u) << "no window titled \"" << BoxTitle << "\" appeared";
        CloseBox(Game(), box);
        ASSERT_EQ(Game().WaitUntil([&](const std::string& caption, const Screenshot& picture) {
            if (caption != counted) {
                return "caption is \"" + caption + "\"";
            }
            return CheckPiece(picture, over, Yellow, "Image1");
        }),
                  "");
    }
    // Play goes on: the last slide of the way out, undone, counts.
    const SolverMove& last = moves->back();
    Slide(Game(), pieces, last.Piece, -last.DLeft, -last.DTop);
    EXPECT_EQ(Game().WaitUntil(CaptionIs("Kostibal: " + std::to_string(count + 1))), "");
}

}  // namespace
}  // namespace kostibal::e2e
