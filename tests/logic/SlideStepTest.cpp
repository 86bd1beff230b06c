// The slide stepper, driven call by call through the fake window's idle loop.
#include <gtest/gtest.h>

#include "Harness.h"

namespace kostibal {
namespace {

using testing::BoardFault;
using testing::FakeWindow;
using testing::Place;

class SlideStepTest : public ::testing::Test {
protected:
    // Gives name a target dLeft, dTop away and installs the stepper, as the gesture would.
    Piece& Arm(std::string_view name, int32_t dLeft, int32_t dTop) {
        Piece& piece = *puzzle.FindPiece(name);
        PuzzleSession& s = puzzle.Session();
        s.ActivePiece = &piece;
        s.TargetLeft = piece.Left + dLeft;
        s.TargetTop = piece.Top + dTop;
        window.InstallIdleHandler([this](bool& done) { puzzle.SlideStep(done); });
        window.Log.clear();
        return piece;
    }
    // A legal board with the large square right above the exit.
    void SetUpWinBoard() {
        Place(puzzle, "Image1", 104, 304);
        Place(puzzle, "Image7", 104, 4);
        Place(puzzle, "Image6", 204, 4);
        ASSERT_EQ(BoardFault(puzzle), "");
    }

    FakeWindow window;
    Puzzle puzzle{window};
};

TEST_F(SlideStepTest, Image7DownTakesTwentyStepsAndCountsOnce) {
    Piece& image7 = Arm("Image7", 0, 100);
    for (int call = 1; call <= 20; ++call) {
        SCOPED_TRACE(call);
        window.Log.clear();
        const bool done = window.IdlePass();
        EXPECT_EQ(image7.Top, 304 + 5 * call);
        EXPECT_EQ(image7.Left, 104);
        // Top is set, then Left, then the piece is repainted, on every call.
        ASSERT_GE(window.Log.size(), 3u);
        EXPECT_EQ(window.Log[0], "move Image7 top");
        EXPECT_EQ(window.Log[1], "move Image7 none");
        EXPECT_EQ(window.Log[2], "repaint Image7");
        if (call < 20) {
            EXPECT_FALSE(done);
            EXPECT_EQ(window.Log.size(), 3u);
            EXPECT_EQ(puzzle.Session().MoveCount, 0);
        } else {
            EXPECT_TRUE(done);
            EXPECT_EQ((std::vector<std::string>(window.Log.begin() + 3, window.Log.end())),
                      (std::vector<std::string>{"remove", "caption Kostibal: 1"}));
        }
    }
    EXPECT_EQ(window.IdleCalls, 20);
    EXPECT_FALSE(window.Idle);
    EXPECT_EQ(puzzle.Session().MoveCount, 1);
    EXPECT_EQ(window.Caption, "Kostibal: 1");
    EXPECT_FALSE(puzzle.SlideRunning());
    EXPECT_EQ(BoardFault(puzzle), "");
}

TEST_F(SlideStepTest, CaptionCountsEveryCompletedSlide) {
    const struct {
        const char* name;
        int32_t dLeft, dTop;
    } slides[] = {{"Image7", 0, 100}, {"Image6", 0, 100}, {"Image10", 0, 100}, {"Image1", 0, 100}};
    int expected = 0;
    for (const auto& slide : slides) {
        Arm(slide.name, slide.dLeft, slide.dTop);
        EXPECT_EQ(window.RunIdle(), 20) << slide.name;
        ++expected;
        EXPECT_EQ(window.Caption, "Kostibal: " + std::to_string(expected));
    }
    EXPECT_EQ(puzzle.FindPiece("Image1")->Top, 104);
    EXPECT_EQ(BoardFault(puzzle), "");
}

// Slides refused at their first call: no movement, no count, the piece at rest again.
TEST_F(SlideStepTest, RefusedSlidesStopAtTheFirstCallUncounted) {
    const struct {
        const char* name;
        int32_t dLeft, dTop;
        const char* why;
    } cases[] = {
        {"Image1", 0, 100, "Image10 holds corner (303, 303)"},
        {"Image3", 0, -100, "top bound"},
        {"Image3", -100, 0, "left bound"},
        {"Image5", 100, 0, "right bound"},
        {"Image9", 0, 100, "bottom bound"},
        {"Image7", 100, 0, "Image6 to the right"},
        {"Image10", 0, -100, "Image1 above"},
        {"Image2", 100, 0, "Image10 to the right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        Piece& piece = Arm(c.name, c.dLeft, c.dTop);
        const Rect before = piece.Bounds();
        const int callsBefore = window.IdleCalls;
        EXPECT_EQ(window.RunIdle(), 1);
        EXPECT_TRUE(window.DoneHistory.back());
        EXPECT_EQ(window.IdleCalls - callsBefore, 1);
        EXPECT_EQ(piece.Bounds(), before);
        EXPECT_FALSE(window.Idle);
        EXPECT_FALSE(puzzle.SlideRunning());
        EXPECT_EQ(puzzle.Session().TargetLeft, piece.Left);
        EXPECT_EQ(puzzle.Session().TargetTop, piece.Top);
        EXPECT_EQ(puzzle.Session().MoveCount, 0);
        EXPECT_EQ(window.Caption, "Kostibal");
        // The refused step still writes back where the piece stands and repaints it.
        EXPECT_EQ(window.Log,
                  (std::vector<std::string>{"move " + std::string(c.name) + " none",
                                            "move " + std::string(c.name) + " none",
                                            "repaint " + std::string(c.name), "remove"}));
    }
    EXPECT_EQ(BoardFault(puzzle), "");
}

// A target rectangle that only touches a neighbour's edge is no collision.
TEST_F(SlideStepTest, SlideEndingAgainstANeighboursEdgeIsAllowed) {
    const struct {
        const char* name;
        int32_t dLeft, dTop;
    } cases[] = {{"Image6", 0, 100}, {"Image8", 100, 0}, {"Image9", -100, 0}};
    for (const auto& c : cases) {
        FakeWindow freshWindow;
        Puzzle fresh(freshWindow);
        Piece& piece = *fresh.FindPiece(c.name);
        fresh.Session().ActivePiece = &piece;
        fresh.Session().TargetLeft = piece.Left + c.dLeft;
        fresh.Session().TargetTop = piece.Top + c.dTop;
        freshWindow.InstallIdleHandler([&fresh](bool& done) { fresh.SlideStep(done); });
        EXPECT_EQ(freshWindow.RunIdle(), 20) << c.name;
        EXPECT_EQ(fresh.Session().MoveCount, 1) << c.name;
        EXPECT_EQ(BoardFault(fresh), "") << c.name;
    }
}

// Of the pieces only the large square has each of its four cells under one corner alone, so
// only it tells whether every corner is tested: each board leaves exactly one of the square's
// new cells taken, by Image7.
TEST_F(SlideStepTest, EachCornerOfTheSquareGuardsItsOwnCell) {
    struct Spot {
        int32_t left, top;
    };
    const struct {
        const char* corner;
        int32_t dTop;
        Spot image7, image6, image10;
    } cases[] = {
        {"top-left", -100, {104, 4}, {104, 404}, {104, 304}},
        {"top-right", -100, {204, 4}, {104, 404}, {104, 304}},
        {"bottom-left", 100, {104, 304}, {104, 404}, {104, 4}},
        {"bottom-right", 100, {204, 304}, {204, 404}, {104, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corner);
        FakeWindow w;
        Puzzle board(w);
        // The square in the middle rows of the middle columns; the sides as at the start.
        Place(board, "Image1", 104, 104);
        Place(board, "Image7", c.image7.left, c.image7.top);
        Place(board, "Image6", c.image6.left, c.image6.top);
        Place(board, "Image10", c.image10.left, c.image10.top);
        ASSERT_EQ(BoardFault(board), "");
        Piece& square = *board.FindPiece("Image1");
        board.Session().ActivePiece = &square;
        board.Session().TargetLeft = 104;
        board.Session().TargetTop = 104 + c.dTop;
        w.InstallIdleHandler([&board](bool& done) { board.SlideStep(done); });
        EXPECT_EQ(w.RunIdle(), 1);
        EXPECT_EQ(square.Top, 104);
        EXPECT_EQ(board.Session().MoveCount, 0);
        EXPECT_EQ(BoardFault(board), "");
    }
}

TEST_F(SlideStepTest, PieceFitsRewritesAllFourValuesOnAHit) {
    Piece& image1 = Arm("Image1", 0, 100);
    int32_t newTop = 9, newLeft = 104;
    int32_t targetTop = 104, targetLeft = 104;
    EXPECT_TRUE(puzzle.PieceFits(image1, newTop, newLeft, targetTop, targetLeft));
    EXPECT_TRUE(
        puzzle.PieceFits(*puzzle.FindPiece("Image9"), newTop, newLeft, targetTop, targetLeft));
    EXPECT_EQ(targetTop, 104);
    EXPECT_EQ(newTop, 9);
    EXPECT_FALSE(
        puzzle.PieceFits(*puzzle.FindPiece("Image10"), newTop, newLeft, targetTop, targetLeft));
    EXPECT_EQ(newTop, image1.Top);
    EXPECT_EQ(newLeft, image1.Left);
    EXPECT_EQ(targetTop, image1.Top);
    EXPECT_EQ(targetLeft, image1.Left);
}

TEST_F(SlideStepTest, WinPushShowsTheBoxOncePerPushAndIsRefused) {
    SetUpWinBoard();
    for (int push = 1; push <= 3; ++push) {
        SCOPED_TRACE(push);
        Piece& image1 = Arm("Image1", 0, 100);
        EXPECT_EQ(window.RunIdle(), 1);
        EXPECT_EQ(window.Boxes, push);
        // The box comes before the bounds test and the apply.
        ASSERT_FALSE(window.Log.empty());
        EXPECT_EQ(window.Log.front(), "box Gratulujeme! | Od kostibalu:");
        EXPECT_EQ(image1.Left, 104);
        EXPECT_EQ(image1.Top, 304);
        EXPECT_FALSE(window.Idle);
        EXPECT_EQ(puzzle.Session().MoveCount, 0);
        EXPECT_EQ(window.Caption, "Kostibal");
    }
    // Play goes on after a win: a slide elsewhere still counts.
    Arm("Image7", 0, 100);
    EXPECT_EQ(window.RunIdle(), 20);
    EXPECT_EQ(window.Caption, "Kostibal: 1");
}

TEST_F(SlideStepTest, NoBoxUnlessTheSquareIsOverTheExit) {
    // The large square in the bottom-left corner, pushed down: refused, and no box.
    Place(puzzle, "Image1", 4, 304);
    Place(puzzle, "Image2", 104, 4);
    Place(puzzle, "Image7", 204, 4);
    Place(puzzle, "Image6", 204, 104);
    Place(puzzle, "Image8", 204, 304);
    ASSERT_EQ(BoardFault(puzzle), "");
    Arm("Image1", 0, 100);
    EXPECT_EQ(window.RunIdle(), 1);
    EXPECT_EQ(window.Boxes, 0);
    EXPECT_EQ(puzzle.FindPiece("Image1")->Top, 304);
    // Sideways pushes of the square on the bottom rows never greet either, not even the one
    // that brings it back over the exit.
    FakeWindow otherWindow;
    Puzzle other(otherWindow);
    const struct {
        const char* name;
        int32_t left, top;
    } layout[] = {{"Image1", 104, 304}, {"Image2", 104, 4}, {"Image3", 4, 4},
                  {"Image4", 304, 304}, {"Image5", 304, 4}, {"Image6", 204, 4},
                  {"Image7", 204, 104}, {"Image8", 4, 204}, {"Image9", 304, 204},
                  {"Image10", 104, 204}};
    for (const auto& p : layout) {
        Place(other, p.name, p.left, p.top);
    }
    ASSERT_EQ(BoardFault(other), "");
    Piece& square = *other.FindPiece("Image1");
    for (int32_t targetLeft : {4, 104}) {
        other.Session().ActivePiece = &square;
        other.Session().TargetLeft = targetLeft;
        other.Session().TargetTop = square.Top;
        otherWindow.InstallIdleHandler([&other](bool& done) { other.SlideStep(done); });
        EXPECT_EQ(otherWindow.RunIdle(), 20);
        EXPECT_EQ(square.Left, targetLeft);
        EXPECT_EQ(otherWindow.Boxes, 0);
    }
    EXPECT_EQ(other.Session().MoveCount, 2);
    // The square half over the exit, in the two right-hand columns, pushed down: no box.
    FakeWindow rightWindow;
    Puzzle right(rightWindow);
    const struct {
        const char* name;
        int32_t left, top;
    } rightLayout[] = {{"Image1", 204, 304}, {"Image2", 4, 204}, {"Image3", 4, 4},
                       {"Image4", 104, 4},   {"Image5", 304, 4}, {"Image6", 204, 4},
                       {"Image7", 204, 104}, {"Image8", 4, 404}, {"Image9", 104, 304},
                       {"Image10", 104, 204}};
    for (const auto& p : rightLayout) {
        Place(right, p.name, p.left, p.top);
    }
    ASSERT_EQ(BoardFault(right), "");
    Piece& rightSquare = *right.FindPiece("Image1");
    right.Session().ActivePiece = &rightSquare;
    right.Session().TargetLeft = 204;
    right.Session().TargetTop = 404;
    rightWindow.InstallIdleHandler([&right](bool& done) { right.SlideStep(done); });
    EXPECT_EQ(rightWindow.RunIdle(), 1);
    EXPECT_EQ(rightWindow.Boxes, 0);
    EXPECT_EQ(rightSquare.Top, 304);
}

// Pointer events delivered while the box is open cannot switch the piece the interrupted step
// works on, nor move anything: the step ends as written on the square.
TEST_F(SlideStepTest, EventsDuringTheWinBoxLeaveTheStepAlone) {
    SetUpWinBoard();
    testing::FakePlatform platform(puzzle);
    platform.Press(MouseButton::Left, 160, 360);
    platform.Move(160, 520);  // below the window: the captured press still gets it
    ASSERT_TRUE(window.Idle);
    window.WhileBoxOpen = [&] {
        platform.Release(MouseButton::Left, 160, 520);
        platform.Press(MouseButton::Left, 150, 50);  // Image7, now in the top row
        platform.Move(150, 150);
        platform.Move(260, 50);
        platform.Press(MouseButton::Right, 250, 250);
        platform.Release(MouseButton::Left, 250, 150);
    };
    Piece* const image1 = puzzle.FindPiece("Image1");
    const auto before = puzzle.Pieces();
    EXPECT_EQ(window.RunIdle(), 1);
    EXPECT_EQ(window.Boxes, 1);
    EXPECT_EQ(puzzle.Session().ActivePiece, image1);
    EXPECT_FALSE(window.Idle);
    EXPECT_FALSE(puzzle.SlideRunning());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(puzzle.Pieces()[i].Bounds(), before[i].Bounds()) << before[i].Name;
    }
    EXPECT_EQ(puzzle.Session().MoveCount, 0);
    EXPECT_EQ(BoardFault(puzzle), "");
}

}  // namespace
}  // namespace kostibal
