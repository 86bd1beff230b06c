// The events that the random test and the logic fuzzer play reach the logic as they say they do.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "PointerPlay.h"

namespace kostibal {
namespace {

using testing::PlayEvent;
using testing::PointerPlay;
using testing::StartBoard;

// Looks a piece up by its exact name. An unknown name throws, so callers can use the result
// without a null test.
const Piece& PieceNamed(const PointerPlay& play, std::string_view name) {
    for (const Piece& piece : play.Board().Pieces()) {
        if (piece.Name == name) {
            return piece;
        }
    }
    throw std::out_of_range(std::string(name));
}

struct BoardCase {
    const char* Name;
    StartBoard Board;
    int32_t SquareLeft;  // where Image1, the large square, starts
    int32_t SquareTop;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BoardCase's namespace.
// Failure messages then show the board's name instead of raw bytes.
void PrintTo(const BoardCase& board, std::ostream* os) { *os << board.Name; }

class StartBoardTest : public ::testing::TestWithParam<BoardCase> {};

TEST_P(StartBoardTest, IsLaidLegallyWithTheSquareInItsPlace) {
    PointerPlay play(GetParam().Board);
    EXPECT_EQ(play.Fault(), "");
    const Piece& square = PieceNamed(play, "Image1");
    EXPECT_EQ(square.Left, GetParam().SquareLeft);
    EXPECT_EQ(square.Top, GetParam().SquareTop);
    EXPECT_EQ(play.Completed(), 0);
}

// The lambda turns each Name into the test's suffix, so names must be unique and hold only letters
// and digits. The square is 200 wide and the exit spans x 104 to 304: left 104 puts it right over
// the exit, left 4 one column beside it.
INSTANTIATE_TEST_SUITE_P(
    Boards, StartBoardTest,
    ::testing::Values(BoardCase{"Start", StartBoard::Start, 104, 4},
                      BoardCase{"NearWin", StartBoard::NearWin, 104, 304},
                      BoardCase{"SquareBesideExit", StartBoard::SquareBesideExit, 4, 304}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.Name); });

// Button, Direct and Piece keep their defaults; a test that needs others sets them on the returned
// event.
PlayEvent Pointer(PlayEvent::What kind, int32_t x, int32_t y) {
    PlayEvent event;
    event.Kind = kind;
    event.X = x;
    event.Y = y;
    return event;
}

// Delivers event and returns how many calls into the logic it made, the board checked after each.
int Steps(PointerPlay& play, const PlayEvent& event) {
    int steps = 0;
    play.Deliver(event, [&] {
        // Counted before the check, so the first call is reported as step 1.
        ++steps;
        EXPECT_EQ(play.Fault(), "") << "after step " << steps << " of " << event.Describe();
    });
    return steps;
}

TEST(PointerPlayTest, PointerEventsInWindowCoordinatesSlideThePieceUnderThem) {
    PointerPlay play(StartBoard::Start);
    // Image7 stands at (104, 304); the cell below it is empty.
    EXPECT_EQ(Steps(play, Pointer(PlayEvent::Press, 154, 354)), 1);
    // The press was at the piece's centre. y 420 is 16 past its bottom edge at 404, with x
    // unchanged, so the drag leaves it downwards.
    EXPECT_EQ(Steps(play, Pointer(PlayEvent::Move, 154, 420)), 1);
    // The release comes before any idle pass, yet the slide below still completes: letting go does
    // not cancel it.
    EXPECT_EQ(Steps(play, Pointer(PlayEvent::Release, 154, 420)), 1);
    const int passes = Steps(play, PlayEvent{PlayEvent::IdleUntilRest});
    EXPECT_GT(passes, 1);
    // A slide of 100 at 5 pixels a pass takes 20 passes; the bound leaves a little room.
    EXPECT_LE(passes, 25);
    EXPECT_EQ(play.Completed(), 1);
    EXPECT_EQ(PieceNamed(play, "Image7").Top, 404);
    // At rest, a further pass until rest makes no call at all.
    EXPECT_EQ(Steps(play, PlayEvent{PlayEvent::IdleUntilRest}), 0);
}

TEST(PointerPlayTest, AClickIsAPressAMoveAndAReleaseAtOnePoint) {
    PointerPlay play(StartBoard::Start);
    // The move stays on the pressed point, inside the piece, so it gives no direction to slide in.
    EXPECT_EQ(Steps(play, Pointer(PlayEvent::Click, 154, 354)), 3);
    EXPECT_EQ(Steps(play, PlayEvent{PlayEvent::IdleUntilRest}), 0) << "the click started a slide";
    EXPECT_EQ(play.Completed(), 0);
}

TEST(PointerPlayTest, DirectEventsReachTheirPieceInItsOwnCoordinates) {
    PointerPlay play(StartBoard::Start);
    // Measured from the piece's own corner: (50, 50) on Image7 is (154, 354) in the window.
    PlayEvent press = Pointer(PlayEvent::Press, 50, 50);
    press.Direct = true;
    // Piece is a zero-based index, so 6 is the seventh piece.
    press.Piece = 6;  // Image7
    PlayEvent move = press;
    move.Kind = PlayEvent::Move;
    move.Y = 120;  // below the piece, which is 100 high
    EXPECT_EQ(Steps(play, press), 1);
    EXPECT_EQ(Steps(play, move), 1);
    // No release is sent; the slide finishes with the button still held.
    Steps(play, PlayEvent{PlayEvent::IdleUntilRest});
    EXPECT_EQ(play.Completed(), 1);
    EXPECT_EQ(PieceNamed(play, "Image7").Top, 404);
    EXPECT_EQ(move.Describe(), "move to Image7 at (50, 120)");
}

TEST(PointerPlayTest, DescribesEachKindOfEvent) {
    PlayEvent release = Pointer(PlayEvent::Release, -3, 700);
    release.Button = MouseButton::Right;
    EXPECT_EQ(release.Describe(), "release right at (-3, 700)");
    // Unlike a release, a move is described without its button.
    EXPECT_EQ(Pointer(PlayEvent::Move, 1, 2).Describe(), "move at (1, 2)");
    EXPECT_EQ(PlayEvent{PlayEvent::Idle}.Describe(), "idle pass");
    EXPECT_EQ(PlayEvent{PlayEvent::IdleUntilRest}.Describe(), "idle until rest");
}

}  // namespace
}  // namespace kostibal
