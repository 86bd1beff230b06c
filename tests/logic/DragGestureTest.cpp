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

// Press at (50, 50) on Image7, then one move to the piece-relative point given.
TEST_F(DragGestureTest, DominantDirectionPicksTheTarget) {
    const struct {
        int32_t x, y;
        bool starts;
        int32_t targetLeft, targetTop;
        const char* what;
    } cases[] = {
        {99, 99, false, 104, 304, "still inside: right and bottom edges at 100"},
        {0, 0, false, 104, 304, "top-left pixel is inside"},
        {100, 100, true, 204, 304, "a diagonal tie goes right"},
        {0, -50, true, 104, 204, "up"},
        {50, 101, true, 104, 404, "down: dy 51 beats dx 0"},
        {-1, 50, true, 4, 304, "left"},
        {-50, 150, true, 4, 304, "a tie down and left goes left"},
        {150, 120, true, 204, 304, "right: dx 100 beats dy 70"},
        {120, 151, true, 104, 404, "down: dy 101 beats dx 70"},
        {-30, -30, true, 4, 304, "a negative tie goes left"},
        {-100000, 99999, true, 4, 304, "far off, captured: left"},
    };
    for (const auto& c : cases) {
        FakeWindow w;
        Puzzle fresh(w);
        Piece& image7 = *fresh.FindPiece("Image7");
        fresh.Image8MouseDown(image7, MouseButton::Left, {}, 50, 50);
        fresh.Image8MouseMove(image7, {}, c.x, c.y);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(static_cast<bool>(w.Idle), c.starts);
        EXPECT_EQ(fresh.Session().TargetLeft, c.targetLeft);
        EXPECT_EQ(fresh.Session().TargetTop, c.targetTop);
        EXPECT_EQ(image7.Left, 104);
        EXPECT_EQ(image7.Top, 304);
    }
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
