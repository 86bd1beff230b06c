// The solver's way out, replayed slide by slide through the logic as the player would play it.
#include <gtest/gtest.h>

#include "Harness.h"
#include "Solver.h"

namespace kostibal {
namespace {

// Replays SolveToExit's moves on a real Puzzle with a fake window and platform: each move becomes
// a press at the piece's centre, a pointer move past its edge, the idle passes that carry out the
// slide, and a release. After each one the caption must show one more slide and the board must
// have no fault.
TEST(Solver, WayOutReplaysAsCountedSlidesAndEndsInTheWinningPush) {
    const auto moves = SolveToExit();
    ASSERT_TRUE(moves.has_value());
    ASSERT_FALSE(moves->empty());

    testing::FakeWindow window;
    Puzzle puzzle(window);
    testing::FakePlatform platform(puzzle);
    int expected = 0;
    for (const SolverMove& move : *moves) {
        SCOPED_TRACE(::testing::Message() << "slide " << expected + 1 << ": " << Describe(move));
        const Piece& piece = *puzzle.FindPiece(move.Piece);
        // The centre is worked out before the press, since the slide changes the piece's position.
        const int32_t cx = piece.Left + piece.Width / 2;
        const int32_t cy = piece.Top + piece.Height / 2;
        // Just past the piece's edge in the slide's direction.
        const int32_t tx =
            cx + (move.DLeft == 0 ? 0 : (move.DLeft > 0 ? 1 : -1) * (piece.Width / 2 + 5));
        const int32_t ty =
            cy + (move.DTop == 0 ? 0 : (move.DTop > 0 ? 1 : -1) * (piece.Height / 2 + 5));
        platform.Press(MouseButton::Left, cx, cy);
        platform.Move(tx, ty);
        ASSERT_EQ(window.RunIdle(), 20);
        platform.Release(MouseButton::Left, tx, ty);
        ++expected;
        ASSERT_EQ(window.Caption, "Kostibal: " + std::to_string(expected));
        ASSERT_EQ(testing::BoardFault(puzzle), "");
    }
    const Piece& square = *puzzle.FindPiece("Image1");
    EXPECT_EQ(square.Left, 104);
    EXPECT_EQ(square.Top, 304);
    // (204, 404) lies 100 pixels in from the corner checked above. The push down from there shows
    // the box but leaves the count in the caption unchanged.
    platform.Press(MouseButton::Left, 204, 404);
    platform.Move(204, 510);
    EXPECT_EQ(window.RunIdle(), 1);
    EXPECT_EQ(window.Boxes, 1);
    EXPECT_EQ(window.Caption, "Kostibal: " + std::to_string(expected));
}

}  // namespace
}  // namespace kostibal
