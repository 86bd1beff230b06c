// The board at the start: geometry, pieces, session and the containment rule.
#include <gtest/gtest.h>

#include "Harness.h"

namespace kostibal {
namespace {

using testing::BoardFault;
using testing::FakeWindow;

// Builds a fresh Puzzle on a FakeWindow in each test that needs a board, and checks it before any
// input arrives: the pieces' rectangles and tiles, the cleared session, the geometry constants,
// and which points belong to which piece. Rectangles include their left and top edges and exclude
// the right and bottom ones, and the layout, containment and coverage tests all depend on that.
// The expected coordinates are written as numbers, so a change to the board's geometry shows up
// here.
TEST(Board, PiecesStandAtTheirStartPositionsInPieceOrder) {
    FakeWindow window;
    Puzzle puzzle(window);
    struct Expected {
        const char* name;
        int32_t left, top, width, height;
        Tile tile;
    };
    const Expected expected[] = {
        {"Image1", 104, 4, 200, 200, Tile::Yellow}, {"Image2", 4, 204, 100, 200, Tile::Red},
        {"Image3", 4, 4, 100, 200, Tile::Red},      {"Image4", 304, 204, 100, 200, Tile::Red},
        {"Image5", 304, 4, 100, 200, Tile::Red},    {"Image6", 204, 304, 100, 100, Tile::Blue},
        {"Image7", 104, 304, 100, 100, Tile::Blue}, {"Image8", 4, 404, 100, 100, Tile::Blue},
        {"Image9", 304, 404, 100, 100, Tile::Blue}, {"Image10", 104, 204, 200, 100, Tile::Green},
    };
    // Fatal, since the loop indexes both lists by the same i.
    ASSERT_EQ(puzzle.Pieces().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Piece& p = puzzle.Pieces()[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(p.Name, expected[i].name);
        // Turns a size into edges: Image1 at (104, 4), 200 by 200, must have the bounds {104, 4,
        // 304, 204}.
        EXPECT_EQ(p.Bounds(),
                  (Rect{expected[i].left, expected[i].top, expected[i].left + expected[i].width,
                        expected[i].top + expected[i].height}));
        EXPECT_EQ(p.TileKind, expected[i].tile);
        // Compares addresses: the lookup must return the very piece in the list, not an equal one
        // elsewhere.
        EXPECT_EQ(puzzle.FindPiece(expected[i].name), &p);
    }
    EXPECT_EQ(puzzle.FindPiece("Image11"), nullptr);
}

TEST(Board, SessionStartsCleared) {
    FakeWindow window;
    Puzzle puzzle(window);
    const PuzzleSession& s = puzzle.Session();
    EXPECT_FALSE(s.Dragging);
    EXPECT_EQ(s.PressX, 0);
    EXPECT_EQ(s.PressY, 0);
    EXPECT_EQ(s.TargetTop, 0);
    EXPECT_EQ(s.TargetLeft, 0);
    EXPECT_EQ(s.ActivePiece, nullptr);
    EXPECT_EQ(s.MoveCount, 0);
    EXPECT_FALSE(puzzle.SlideRunning());
    // Creating the puzzle must leave no entry in the window's log.
    EXPECT_TRUE(window.Log.empty());
}

TEST(Board, GeometryAddsUp) {
    EXPECT_EQ(BoardGeometry::ClientWidth, 408);
    EXPECT_EQ(BoardGeometry::ClientHeight, 508);
    EXPECT_EQ(BoardGeometry::FieldRight, 404);
    EXPECT_EQ(BoardGeometry::FieldBottom, 504);
    EXPECT_EQ(BoardGeometry::ExitRight - BoardGeometry::ExitLeft, 2 * BoardGeometry::CellSize);
    // A slide made of whole steps lands exactly on the next cell only if the step divides the cell
    // size.
    EXPECT_EQ(BoardGeometry::CellSize % BoardGeometry::StepSize, 0);
}

TEST(Board, ContainmentLeavesRightAndBottomEdgesOutside) {
    FakeWindow window;
    Puzzle puzzle(window);
    Piece& image1 = *puzzle.FindPiece("Image1");
    Piece& image10 = *puzzle.FindPiece("Image10");
    struct Case {
        int32_t x, y;
        bool inImage1, inImage10;
    };
    // Image1 covers x 104 to 303 and y 4 to 203, and Image10 starts right below it at y 204. So
    // (104, 204) belongs to Image10 alone, and (304, 204), just past the right edge of both, to
    // neither.
    const Case cases[] = {
        {104, 4, true, false},   {303, 203, true, false},  {304, 4, false, false},
        {104, 204, false, true}, {103, 4, false, false},   {104, 3, false, false},
        {303, 303, false, true}, {304, 204, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(image1.Contains(c.x, c.y), c.inImage1);
        EXPECT_EQ(image10.Contains(c.x, c.y), c.inImage10);
    }
}

TEST(Board, StartBoardLeavesExactlyTheTwoBottomMiddleCellsEmpty) {
    FakeWindow window;
    Puzzle puzzle(window);
    EXPECT_EQ(BoardFault(puzzle), "");
    int empty = 0;
    for (int32_t y = BoardGeometry::FieldTop; y < BoardGeometry::FieldBottom; ++y) {
        for (int32_t x = BoardGeometry::FieldLeft; x < BoardGeometry::FieldRight; ++x) {
            // Counts the pieces over this pixel: 2 would mean an overlap, and 0 outside the empty
            // area a gap.
            int covering = 0;
            for (const Piece& p : puzzle.Pieces()) {
                covering += p.Contains(x, y) ? 1 : 0;
            }
            const bool inEmptyArea = 104 <= x && x <= 303 && 404 <= y && y <= 503;
            // Fatal, so a misplaced piece is reported once, at its first wrong pixel, and not for
            // thousands of them.
            ASSERT_EQ(covering, inEmptyArea ? 0 : 1) << "at (" << x << ", " << y << ")";
            empty += covering == 0 ? 1 : 0;
        }
    }
    // The field has 400 * 500 = 200000 pixels and the ten pieces cover 180000, which leaves 20000,
    // two cells of 100 by 100.
    EXPECT_EQ(empty, 200 * 100);
}

}  // namespace
}  // namespace kostibal
