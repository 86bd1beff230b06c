// The whole game played in the page, with the mouse on a desktop and with a finger on a phone:
// the solver's way out, the winning push greeted by the browser's box, which a player accepts,
// and play going on after it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include "Poll.h"
#include "RunningPage.h"
#include "WayOut.h"

namespace kostibal::e2e {
namespace {

// How the player plays: with the mouse on a desktop's page, or with a finger on a phone's.
struct Player {
    const char* Name;
    WebSession::Settings Screen;
    bool Touch;
};

inline void PrintTo(const Player& player, std::ostream* os) { *os << player.Name; }

constexpr Player Players[] = {
    {"Mouse", {}, false},
    {"FingerOnAPhone", {3.0, 360, 740, true}, true},
};

class WebWinTest : public RunningPage, public ::testing::WithParamInterface<Player> {
protected:
    WebSession::Settings PageSettings() const override { return GetParam().Screen; }

    // A drag as the player makes it.
    void PlayerDrag(const PieceDrag& drag) {
        if (GetParam().Touch) {
            Page().TouchDrag(drag.From, drag.To);
        } else {
            Page().Drag(Button::Left, drag.From, drag.To);
        }
    }
    // A slide of the piece called name as the player makes it, from its place in pieces.
    void Slide(std::map<std::string, Area>& pieces, const std::string& name, int32_t dLeft,
               int32_t dTop) {
        PlayerDrag(DragPastEdge(pieces, name, dLeft, dTop));
    }
};

// SDL shows the box as alert(caption + "\n\n" + text).
constexpr const char* Greeting = "Od kostibalu:\n\nGratulujeme!";

// The board's pixels, whatever the screen's density.
GameSession::Check OnTheBoard(GameSession::Check check) {
    return [check = std::move(check)](const std::string& title, const Screenshot& picture) {
        return check(title, BoardPixels(picture));
    };
}

// Waits until the page has shown count boxes in all; returns them.
std::vector<WebSession::Dialog> WaitForDialogs(WebSession& page, size_t count) {
    std::vector<WebSession::Dialog> dialogs;
    PollUntil([&] { return (dialogs = page.Dialogs()).size() >= count; }, GameLimit,
              milliseconds(50));
    return dialogs;
}

TEST_P(WebWinTest, WayOutGreetsTheWinningPushAndPlayGoesOn) {
    const auto moves = SolveToExit();
    ASSERT_TRUE(moves.has_value());
    std::map<std::string, Area> pieces;
    ASSERT_EQ(PlayWayOut(
                  *moves, pieces, [this](const PieceDrag& drag) { PlayerDrag(drag); },
                  [this](const std::string& caption) { return Page().WaitForCaption(caption); }),
              "");
    const size_t count = moves->size();
    EXPECT_TRUE(Page().Dialogs().empty()) << "a box showed before the winning push";
    const std::string counted = "Kostibal: " + std::to_string(count);
    const Area over{104, 304, 200, 200};
    ASSERT_EQ(CheckPiece(BoardPixels(*Page().Grab()), over, Yellow, "Image1"), "");

    for (size_t push = 1; push <= 2; ++push) {
        SCOPED_TRACE(push);
        // The push down over the exit: greeted once per push, refused, not counted. With the
        // mouse, the player lets go of the button over the box, where the page never sees it;
        // the next push is greeted all the same.
        if (GetParam().Touch) {
            Page().TouchDrag({204, 404}, {204, 520});
        } else {
            Page().Press(Button::Left, {204, 404});
            for (int32_t y = 414; y <= 520; y += 10) {
                Page().MoveTo({204, y});
                std::this_thread::sleep_for(milliseconds(15));
            }
            WaitForDialogs(Page(), push);
            Page().LoseRelease(Button::Left);
        }
        const std::vector<WebSession::Dialog> dialogs = WaitForDialogs(Page(), push);
        ASSERT_EQ(dialogs.size(), push) << "no box greeted the push";
        EXPECT_EQ(dialogs.back().Type, "alert");
        EXPECT_EQ(dialogs.back().Message, Greeting);
        ASSERT_EQ(Page().WaitUntil(
                      OnTheBoard([&](const std::string& title, const Screenshot& picture) {
                          if (title != counted) {
                              return "title is \"" + title + "\"";
                          }
                          return CheckPiece(picture, over, Yellow, "Image1");
                      })),
                  "");
    }
    // Play goes on: the last slide of the way out, undone, counts.
    const SolverMove& last = moves->back();
    Slide(pieces, last.Piece, -last.DLeft, -last.DTop);
    EXPECT_EQ(Page().WaitForCaption("Kostibal: " + std::to_string(count + 1)), "");
    EXPECT_EQ(Page().Dialogs().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Players, WebWinTest, ::testing::ValuesIn(Players),
                         [](const ::testing::TestParamInfo<Player>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kostibal::e2e
