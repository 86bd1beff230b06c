// The whole game played in the page with the pointer: the solver's way out, the winning push
// greeted by the browser's box, which a player accepts, and play going on after it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include "RunningPage.h"
#include "Solver.h"

namespace kostibal::e2e {
namespace {

using WebWinTest = RunningPage;

// SDL shows the box as alert(caption + "\n\n" + text).
constexpr const char* Greeting = "Od kostibalu:\n\nGratulujeme!";

GameSession::Check TitleIs(std::string title) {
    return [title = std::move(title)](const std::string& seen, const Screenshot&) {
        return seen == title ? std::string() : "title is \"" + seen + "\"";
    };
}

// Press at the piece's centre, release just past its edge in the direction of the slide.
void Slide(WebSession& page, std::map<std::string, Area>& pieces, const std::string& name,
           int32_t dLeft, int32_t dTop) {
    Area& at = pieces.at(name);
    const Point centre{at.Left + at.Width / 2, at.Top + at.Height / 2};
    const auto beyond = [](int32_t d, int32_t half) {
        return d == 0 ? 0 : (d > 0 ? 1 : -1) * (half + 8);
    };
    page.Drag(Button::Left, centre,
              {centre.X + beyond(dLeft, at.Width / 2), centre.Y + beyond(dTop, at.Height / 2)});
    at.Left += dLeft;
    at.Top += dTop;
}

// Waits until the page has shown count boxes in all; returns them.
std::vector<WebSession::Dialog> WaitForDialogs(WebSession& page, size_t count) {
    const auto deadline = Clock::now() + GameLimit;
    std::vector<WebSession::Dialog> dialogs = page.Dialogs();
    while (dialogs.size() < count && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(50));
        dialogs = page.Dialogs();
    }
    return dialogs;
}

TEST_F(WebWinTest, WayOutGreetsTheWinningPushAndPlayGoesOn) {
    const auto moves = SolveToExit();
    ASSERT_TRUE(moves.has_value());
    std::map<std::string, Area> pieces;
    for (const StartPiece& piece : StartPieces) {
        pieces[std::string(piece.Name)] = piece.Bounds;
    }
    int count = 0;
    for (const SolverMove& move : *moves) {
        Slide(Page(), pieces, move.Piece, move.DLeft, move.DTop);
        ++count;
        ASSERT_EQ(Page().WaitUntil(TitleIs("Kostibal: " + std::to_string(count))), "")
            << "after " << Describe(move);
    }
    EXPECT_TRUE(Page().Dialogs().empty()) << "a box showed before the winning push";
    const std::string counted = "Kostibal: " + std::to_string(count);
    const Area over{104, 304, 200, 200};
    ASSERT_EQ(CheckPiece(*Page().Grab(), over, Yellow, "Image1"), "");

    for (size_t push = 1; push <= 2; ++push) {
        SCOPED_TRACE(push);
        // The push down over the exit: greeted once per push, refused, not counted.
        Page().Drag(Button::Left, {204, 404}, {204, 520});
        const std::vector<WebSession::Dialog> dialogs = WaitForDialogs(Page(), push);
        ASSERT_EQ(dialogs.size(), push) << "no box greeted the push";
        EXPECT_EQ(dialogs.back().Type, "alert");
        EXPECT_EQ(dialogs.back().Message, Greeting);
        ASSERT_EQ(Page().WaitUntil([&](const std::string& title, const Screenshot& picture) {
            if (title != counted) {
                return "title is \"" + title + "\"";
            }
            return CheckPiece(picture, over, Yellow, "Image1");
        }),
                  "");
    }
    // Play goes on: the last slide of the way out, undone, counts.
    const SolverMove& last = moves->back();
    Slide(Page(), pieces, last.Piece, -last.DLeft, -last.DTop);
    EXPECT_EQ(Page().WaitUntil(TitleIs("Kostibal: " + std::to_string(count + 1))), "");
    EXPECT_EQ(Page().Dialogs().size(), 2u);
}

}  // namespace
}  // namespace kostibal::e2e
