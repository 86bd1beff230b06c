// The drag gesture: presses, moves and releases routed to pieces as the window routes them.
#include <gtest/gtest.h>

#include "Harness.h"

namespace kostibal {
namespace {

using testing::BoardFault;
using testing::FakePlatform;
using testing::FakeWindow;

class DragGestureTest : public ::testing::Test {
protected:
    Piece& P(std::string_view name) { return *puzzle.FindPiece(name); }

    FakeWindow window;
    Puzzle puzzle{window};
    FakePlatform platform{puzzle};
};

TEST_F(DragGestureTest, PressGripsThePieceAtRest) {
    puzzle.Image8MouseDown(P("Image7"), MouseButton::Left, {}, 12, 34);
    const PuzzleSession& s = puzzle.Session();
    EXPECT_TRUE(s.Dragging);
    EXPECT_EQ(s.PressX, 12);
    EXPECT_EQ(s.PressY, 34);
    EXPECT_EQ(s.ActivePiece, &P("Image7"));
    EXPECT_EQ(s.TargetLeft, 104);
    EXPECT_EQ(s.TargetTop, 304);
    EXPECT_FALSE(window.Idle);
    puzzle.Image8MouseUp(P("Image7"), MouseButton::Left, {}, 12, 34);
    EXPECT_FALSE(s.Dragging);
}

// A press at a piece-relative grip point, then one move to the piece-relative point given.
TEST_F(DragGestureTest, DominantDirectionPicksTheTarget) {
    const struct {
        const char* piece;
        int32_t pressX, pressY, x, y;
        bool starts;
        int32_t dLeft, dTop;
        const char* what;
    } cases[] = {
        {"Image7", 50, 50, 99, 99, false, 0, 0, "still inside: right and bottom edges at 100"},
        {"Image7", 50, 50, 0, 0, false, 0, 0, "top-left pixel is inside"},
        {"Image7", 50, 50, 100, 100, true, 100, 0, "a diagonal tie goes right"},
        {"Image7", 50, 50, 0, -50, true, 0, -100, "up"},
        {"Image7", 50, 50, 50, 101, true, 0, 100, "down: dy 51 beats dx 0"},
        {"Image7", 50, 50, -1, 50, true, -100, 0, "left"},
        {"Image7", 50, 50, -50, 150, true, -100, 0, "a tie down and left goes left"},
        {"Image7", 50, 50, 150, 120, true, 100, 0, "right: dx 100 beats dy 70"},
        {"Image7", 50, 50, 120, 151, true, 0, 100, "down: dy 101 beats dx 70"},
        {"Image7", 50, 50, -30, -30, true, -100, 0, "a negative tie goes left"},
        {"Image7", 50, 50, -100000, 99999, true, -100, 0, "far off, captured: left"},
        // A grip and a pointer at opposite ends of the coordinate range: the drag itself does
        // not fit in 32 bits.
        {"Image7", -2000000000, 50, 2000000000, 50, true, 100, 0, "dx of 4e9: right"},
        {"Image7", 50, 2000000000, 60, -2000000000, true, 0, -100, "dy of -4e9: up"},
        // The right and bottom edges themselves are outside the piece.
        {"Image7", 50, 50, 100, 50, true, 100, 0, "on the right edge: right"},
        {"Image7", 50, 50, 50, 100, true, 0, 100, "on the bottom edge: down"},
        {"Image7", 50, 50, 50, -1, true, 0, -100, "one above the top edge: up"},
        // Off the diagonal, where the press point's x and y differ, so that each coordinate of
        // the drag must be measured from its own coordinate of the grip.
        {"Image7", 90, 10, 50, 101, true, 0, 100, "grip top-right, down: dy 91 beats dx -40"},
        {"Image7", 10, 90, 101, 50, true, 100, 0, "grip bottom-left, right: dx 91 beats dy -40"},
        {"Image7", 90, 10, -1, 40, true, -100, 0, "grip top-right, left: dx -91 beats dy 30"},
        {"Image7", 10, 90, 40, -1, true, 0, -100, "grip bottom-left, up: dy -91 beats dx 30"},
        // Pieces that are not square: each axis is bounded by its own size.
        {"Image10", 150, 50, 150, 99, false, 0, 0, "Image10 is 200 wide: x 150 is inside"},
        {"Image10", 150, 50, 199, 50, false, 0, 0, "Image10: its last column is inside"},
        {"Image10", 150, 50, 200, 50, true, 100, 0, "Image10: its right edge is outside"},
        {"Image10", 150, 50, 150, 100, true, 0, 100, "Image10: its bottom edge at 100"},
        {"Image2", 50, 150, 99, 199, false, 0, 0, "Image2 is 200 high: y 199 is inside"},
        {"Image2", 50, 150, 50, 200, true, 0, 100, "Image2: its bottom edge is outside"},
        {"Image2", 50, 150, 100, 150, true, 100, 0, "Image2: its right edge at 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindow w;
        Puzzle fresh(w);
        Piece& piece = *fresh.FindPiece(c.piece);
        const int32_t left = piece.Left, top = piece.Top;
        fresh.Image8MouseDown(piece, MouseButton::Left, {}, c.pressX, c.pressY);
        fresh.Image8MouseMove(piece, {}, c.x, c.y);
        EXPECT_EQ(static_cast<bool>(w.Idle), c.starts);
        EXPECT_EQ(fresh.Session().TargetLeft, left + c.dLeft);
        EXPECT_EQ(fresh.Session().TargetTop, top + c.dTop);
        EXPECT_EQ(piece.Left, left);
        EXPECT_EQ(piece.Top, top);
    }
}

// A press of another button while the left one holds the piece moves the grip to where the
// pointer is, which may lie outside the piece; a move back onto that very point has no
// direction. It starts nothing, so nothing is counted.
TEST_F(DragGestureTest, MoveOntoAGripOutsideThePieceStartsNothing) {
    platform.Press(MouseButton::Left, 200, 100);  // Image1, walled in
    platform.Move(320, 100);
    EXPECT_EQ(window.RunIdle(), 1) << "Image5 stands to the right";
    platform.Press(MouseButton::Right, 320, 100);  // still captured: Image1's (216, 96)
    EXPECT_EQ(puzzle.Session().PressX, 216);
    platform.Move(330, 100);
    EXPECT_EQ(window.RunIdle(), 1);
    platform.Move(320, 100);
    EXPECT_FALSE(window.Idle);
    window.RunIdle();
    EXPECT_EQ(puzzle.Session().MoveCount, 0);
    EXPECT_EQ(window.Caption, "Kostibal");
    // The grip still works from there: a move down picks the slide below, refused by Image10.
    platform.Move(320, 300);
    EXPECT_EQ(puzzle.Session().TargetTop, 104);
    EXPECT_EQ(window.RunIdle(), 1);
    EXPECT_EQ(P("Image1").Bounds(), (Rect{104, 4, 304, 204}));
}

TEST_F(DragGestureTest, MovesAreIgnoredWithoutAHeldPressOrOnOtherPieces) {
    puzzle.Image8MouseMove(P("Image7"), {}, 50, 150);
    EXPECT_FALSE(window.Idle);
    puzzle.Image8MouseDown(P("Image7"), MouseButton::Left, {}, 50, 50);
    puzzle.Image8MouseMove(P("Image6"), {}, 50, 150);
    EXPECT_FALSE(window.Idle) << "Image6 is not the active piece";
    puzzle.Image8MouseUp(P("Image7"), MouseButton::Left, {}, 50, 50);
    puzzle.Image8MouseMove(P("Image7"), {}, 50, 150);
    EXPECT_FALSE(window.Idle) << "released";
    EXPECT_EQ(puzzle.Session().TargetTop, 304);
}

// A slide into an occupied cell waits for the stepper's first call to refuse it, and until then
// its target is where the blocker stands. A move on the blocker is still a move on another
// piece: it neither turns the slide nor starts one of its own.
TEST_F(DragGestureTest, MoveOnThePieceAtAPendingTargetIsIgnored) {
    puzzle.Image8MouseDown(P("Image7"), MouseButton::Left, {}, 50, 50);
    puzzle.Image8MouseMove(P("Image7"), {}, 150, 50);  // right, into Image6's cell
    ASSERT_TRUE(window.Idle);
    ASSERT_EQ(puzzle.Session().TargetLeft, P("Image6").Left);
    puzzle.Image8MouseMove(P("Image6"), {}, 50, 150);
    EXPECT_EQ(puzzle.Session().TargetLeft, 204);
    EXPECT_EQ(puzzle.Session().TargetTop, 304);
    EXPECT_EQ(window.RunIdle(), 1);
    EXPECT_EQ(P("Image7").Bounds(), (Rect{104, 304, 204, 404}));
    EXPECT_EQ(P("Image6").Bounds(), (Rect{204, 304, 304, 404}));
    EXPECT_EQ(puzzle.Session().MoveCount, 0);
    EXPECT_EQ(window.Caption, "Kostibal");
}

TEST_F(DragGestureTest, OneMoveEndToEnd) {
    platform.Press(MouseButton::Left, 154, 354);
    platform.Move(154, 380);
    EXPECT_FALSE(window.Idle) << "still over the piece";
    platform.Move(154, 404);
    ASSERT_TRUE(window.Idle);
    EXPECT_EQ(puzzle.Session().TargetTop, 404);
    // Moves during the slide never redirect it.
    window.IdlePass();
    platform.Move(400, 354);
    platform.Move(0, 354);
    EXPECT_EQ(puzzle.Session().TargetLeft, 104);
    EXPECT_EQ(window.RunIdle(), 19);
    EXPECT_EQ(P("Image7").Top, 404);
    EXPECT_EQ(window.Caption, "Kostibal: 1");
    platform.Release(MouseButton::Left, 154, 404);
    EXPECT_FALSE(puzzle.Session().Dragging);
}

TEST_F(DragGestureTest, ReleaseDuringASlideLetsItFinishAndCount) {
    platform.Press(MouseButton::Left, 154, 354);
    platform.Move(154, 420);
    window.IdlePass();
    window.IdlePass();
    platform.Release(MouseButton::Left, 154, 420);
    EXPECT_EQ(window.RunIdle(), 18);
    EXPECT_EQ(P("Image7").Top, 404);
    EXPECT_EQ(puzzle.Session().MoveCount, 1);
    EXPECT_FALSE(puzzle.Session().Dragging);
    platform.Move(154, 200);
    EXPECT_FALSE(window.Idle) << "released: a later move starts nothing";
}

// Left unmended, a press during a slide would leave the sliding piece between cells and count
// a move. It is ignored instead: the slide lands on the grid and counts once.
TEST_F(DragGestureTest, PressDuringASlideIsIgnored) {
    platform.Press(MouseButton::Left, 154, 354);
    platform.Move(154, 420);
    for (int i = 0; i < 7; ++i) {
        window.IdlePass();
    }
    platform.Release(MouseButton::Left, 154, 420);
    for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        platform.Press(button, 250, 350);  // Image6
        platform.Move(250, 450);
        platform.Release(button, 250, 450);
    }
    EXPECT_EQ(puzzle.Session().ActivePiece, &P("Image7"));
    EXPECT_FALSE(puzzle.Session().Dragging);
    EXPECT_EQ(window.RunIdle(), 13);
    EXPECT_EQ(P("Image7").Top, 404);
    EXPECT_EQ(P("Image6").Top, 304);
    EXPECT_EQ(puzzle.Session().MoveCount, 1);
    EXPECT_EQ(BoardFault(puzzle), "");
}

// Without capture, moves off the pressed piece reach other pieces or nothing at all.
TEST_F(DragGestureTest, RightAndMiddleDragsNeverSlide) {
    for (MouseButton button : {MouseButton::Right, MouseButton::Middle}) {
        platform.Press(button, 154, 354);
        EXPECT_TRUE(puzzle.Session().Dragging);
        platform.Move(154, 420);  // the empty cell below: no piece there
        platform.Move(250, 354);  // Image6
        platform.Move(154, 254);  // Image10
        platform.Move(154, 600);  // outside the window
        platform.Release(button, 154, 600);
        EXPECT_FALSE(window.Idle);
    }
    EXPECT_EQ(P("Image7").Top, 304);
    EXPECT_EQ(window.Caption, "Kostibal");
}

TEST_F(DragGestureTest, LongDragFollowsThePointerCellByCell) {
    platform.Press(MouseButton::Left, 154, 354);  // grip Image7 at (50, 50)
    platform.Move(154, 460);
    EXPECT_EQ(window.RunIdle(), 20);
    EXPECT_EQ(P("Image7").Top, 404);
    // A pointer held still starts nothing; the next move outside the piece does.
    EXPECT_FALSE(window.Idle);
    platform.Move(154, 461);
    EXPECT_FALSE(window.Idle) << "the pointer is over the piece's new rectangle";
    platform.Move(260, 460);
    EXPECT_EQ(window.RunIdle(), 20);
    EXPECT_EQ(P("Image7").Left, 204);
    // Against Image9: every try is refused and none is counted.
    for (int i = 0; i < 3; ++i) {
        platform.Move(360 + i, 460);
        EXPECT_EQ(window.RunIdle(), 1);
    }
    EXPECT_EQ(P("Image7").Left, 204);
    // Back left, two cells, one pointer move each after the previous slide ended.
    platform.Move(150, 455);
    EXPECT_EQ(window.RunIdle(), 20);
    platform.Move(50, 455);
    EXPECT_EQ(window.RunIdle(), 1) << "Image8 holds that cell";
    EXPECT_EQ(P("Image7").Left, 104);
    platform.Release(MouseButton::Left, 50, 455);
    EXPECT_EQ(window.Caption, "Kostibal: 3");
    EXPECT_EQ(BoardFault(puzzle), "");
}

TEST_F(DragGestureTest, ReleaseOutsideTheWindowReachesThePressedPiece) {
    platform.Press(MouseButton::Left, 154, 354);
    platform.Move(154, 900);
    platform.Release(MouseButton::Left, -50, 900);
    EXPECT_FALSE(puzzle.Session().Dragging);
    EXPECT_EQ(window.RunIdle(), 20);
    EXPECT_EQ(window.Caption, "Kostibal: 1");
}

TEST_F(DragGestureTest, BlockedPieceDraggedBackAndForthNeverCounts) {
    platform.Press(MouseButton::Left, 200, 100);  // Image1, walled in
    for (int i = 0; i < 10; ++i) {
        platform.Move(200, 260);
        window.RunIdle();
        platform.Move(200, -20);
        window.RunIdle();
        platform.Move(50, 100);
        window.RunIdle();
        platform.Move(380, 100);
        window.RunIdle();
    }
    platform.Release(MouseButton::Left, 380, 100);
    EXPECT_EQ(window.Caption, "Kostibal");
    EXPECT_EQ(puzzle.Session().MoveCount, 0);
    EXPECT_EQ(P("Image1").Bounds(), (Rect{104, 4, 304, 204}));
    EXPECT_EQ(window.IdleCalls, 40);
}

}  // namespace
}  // namespace kostibal
