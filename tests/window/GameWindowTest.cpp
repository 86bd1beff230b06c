// The game window, headless: the board read back pixel by pixel, and play through SDL events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Headless.h"
#include "PieceTiles.h"
#include "Unit1.h"

namespace kostibal {
namespace {

using testing::ButtonEvent;
using testing::MotionEvent;
using testing::Push;

bool IsInk(ui::Color c) { return c.R < 128 && c.G < 128 && c.B < 128; }

class GameWindowTest : public ::testing::Test {
protected:
    // Shown, with the window events of its showing handled, as the player first sees it.
    GameWindowTest() {
        form1.Show();
        app.ProcessUntilIdle(form1.Form());
    }

    ui::Color At(const std::vector<ui::Color>& shot, int x, int y) const {
        return shot[static_cast<std::size_t>(y) * BoardGeometry::ClientWidth + x];
    }
    int InkIn(const std::vector<ui::Color>& shot, int left, int top, int right, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                ink += IsInk(At(shot, x, y)) ? 1 : 0;
            }
        }
        return ink;
    }
    // A left drag as the player makes it: press at (x, y), one move to (toX, toY), release.
    void Drag(uint8_t button, int x, int y, int toX, int toY) {
        ui::Form& form = form1.Form();
        Push(ButtonEvent(form, true, button, x, y));
        Push(MotionEvent(form, toX, toY));
        Push(ButtonEvent(form, false, button, toX, toY));
        app.ProcessUntilIdle(form);
    }
    std::string Title() { return SDL_GetWindowTitle(form1.Form().Window()); }

    ui::Application app;
    TForm1 form1{app};
};

// Every pixel of a piece is one of its tile's three colours, with bands of 6 or 7 pixels.
void ExpectTile(const std::vector<ui::Color>& shot, const Piece& piece) {
    SCOPED_TRACE(std::string(piece.Name));
    const TileColors colors = ColorsOf(piece.TileKind);
    const auto at = [&](int x, int y) {
        return shot[static_cast<std::size_t>(y) * BoardGeometry::ClientWidth + x];
    };
    const int left = piece.Left, top = piece.Top;
    const int right = left + piece.Width - 1, bottom = top + piece.Height - 1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const ui::Color c = at(x, y);
            ASSERT_TRUE(c == colors.Face || c == colors.Dark || c == colors.Light)
                << "(" << x << ", " << y << ") is " << int(c.R) << "," << int(c.G) << ","
                << int(c.B);
        }
    }
    const int midX = left + piece.Width / 2, midY = top + piece.Height / 2;
    const auto run = [&](int x, int y, int dx, int dy, ui::Color color) {
        int n = 0;
        while (at(x + n * dx, y + n * dy) == color) {
            ++n;
        }
        return n;
    };
    for (int band :
         {run(midX, top, 0, 1, colors.Dark), run(left, midY, 1, 0, colors.Dark),
          run(midX, bottom, 0, -1, colors.Light), run(right, midY, -1, 0, colors.Light)}) {
        EXPECT_TRUE(band == 6 || band == 7) << "band of " << band;
    }
    EXPECT_EQ(at(midX, midY), colors.Face);
    EXPECT_EQ(at(left, top), colors.Dark);
    EXPECT_EQ(at(right, bottom), colors.Light);
    EXPECT_EQ(at(right, top), colors.Face) << "top-right corner block";
    EXPECT_EQ(at(left, bottom), colors.Face) << "bottom-left corner block";
    // The corner blocks are whole source pixels: 6 or 7 pixels square.
    const int corner = run(right, top + 2, -1, 0, colors.Face);
    EXPECT_TRUE(corner == 6 || corner == 7) << "top-right block " << corner << " wide";
}

TEST_F(GameWindowTest, StartBoardReadsBackPixelByPixel) {
    EXPECT_EQ(Title(), "Kostibal");
    const std::vector<ui::Color> shot = form1.Form().Snapshot();
    for (int y = 0; y < 508; ++y) {
        for (int x = 0; x < 408; ++x) {
            if (x >= 4 && x < 404 && y >= 4 && y < 504) {
                continue;
            }
            const bool exit = y >= 504 && x >= 104 && x < 304;
            ASSERT_EQ(At(shot, x, y), exit ? ui::White : ui::Black) << "frame at " << x << "," << y;
        }
    }
    for (const Piece& piece : form1.Board().Pieces()) {
        ExpectTile(shot, piece);
    }
    // Text inside each label's box, and nothing but the button face elsewhere in the empty cells.
    const struct {
        int left, top, width, height;
    } labels[] = {{120, 424, 158, 13}, {136, 448, 125, 13}, {144, 480, 110, 13}};
    for (const auto& l : labels) {
        EXPECT_GT(InkIn(shot, l.left, l.top, l.left + l.width, l.top + l.height), 40)
            << "label at " << l.left << "," << l.top;
    }
    for (int y = 404; y < 504; ++y) {
        for (int x = 104; x < 304; ++x) {
            bool inLabel = false;
            for (const auto& l : labels) {
                inLabel = inLabel || (x >= l.left && x < l.left + l.width && y >= l.top &&
                                      y < l.top + l.height);
            }
            if (!inLabel) {
                ASSERT_EQ(At(shot, x, y), ui::ButtonFace) << "at " << x << "," << y;
            }
        }
    }
}

TEST_F(GameWindowTest, SlidePresentsTwentyFramesAndCoversTheLabels) {
    const uint64_t before = form1.Form().FramesPresented();
    Drag(SDL_BUTTON_LEFT, 154, 354, 154, 420);
    EXPECT_EQ(form1.Form().FramesPresented() - before, 20u);
    EXPECT_EQ(Title(), "Kostibal: 1");
    std::vector<ui::Color> shot = form1.Form().Snapshot();
    ExpectTile(shot, *form1.Board().FindPiece("Image7"));
    EXPECT_EQ(At(shot, 154, 354), ui::ButtonFace) << "the cell it left";
    EXPECT_EQ(InkIn(shot, 104, 404, 204, 504), 0) << "the piece covers the labels";
    EXPECT_GT(InkIn(shot, 204, 404, 304, 504), 20) << "their right part still shows";
    // Back up: the labels show again where the piece was.
    Drag(SDL_BUTTON_LEFT, 154, 454, 154, 380);
    EXPECT_EQ(Title(), "Kostibal: 2");
    shot = form1.Form().Snapshot();
    EXPECT_GT(InkIn(shot, 120, 404, 204, 504), 20);
}

TEST_F(GameWindowTest, ReleaseOutsideTheWindowStillReachesThePiece) {
    Drag(SDL_BUTTON_LEFT, 154, 354, 154, 900);
    EXPECT_EQ(Title(), "Kostibal: 1");
    EXPECT_FALSE(form1.Board().Session().Dragging);
    EXPECT_EQ(form1.Board().FindPiece("Image7")->Top, 404);
}

TEST_F(GameWindowTest, BlockedAndRightButtonDragsChangeNothing) {
    const std::vector<ui::Color> start = form1.Form().Snapshot();
    const struct {
        uint8_t button;
        int x, y, toX, toY;
        const char* what;
    } drags[] = {
        {SDL_BUTTON_LEFT, 200, 100, 200, 260, "Image1 down into Image10"},
        {SDL_BUTTON_LEFT, 50, 100, 50, -40, "Image3 up out of the field"},
        {SDL_BUTTON_RIGHT, 154, 354, 154, 420, "right-button drag of Image7 down"},
        {SDL_BUTTON_MIDDLE, 154, 354, 154, 420, "middle-button drag of Image7 down"},
    };
    for (const auto& d : drags) {
        Drag(d.button, d.x, d.y, d.toX, d.toY);
        EXPECT_EQ(Title(), "Kostibal") << d.what;
        EXPECT_FALSE(app.HasIdleHandler()) << d.what;
        EXPECT_TRUE(form1.Form().Snapshot() == start) << d.what;
    }
}

// While the box is open the board takes no input; what was done meanwhile is dropped when it
// closes, and the button that pushed the square counts as released.
TEST_F(GameWindowTest, WinBoxGreetsOnceAndLeavesTheBoardAsItWas) {
    Puzzle& board = form1.Board();
    for (const auto& [name, left, top] :
         {std::tuple{"Image1", 104, 304}, std::tuple{"Image7", 104, 4},
          std::tuple{"Image6", 204, 4}}) {
        board.FindPiece(name)->Left = left;
        board.FindPiece(name)->Top = top;
    }
    std::vector<std::string> boxes;
    ui::Form& form = form1.Form();
    app.SetMessageBoxFunction(
        [&](const std::string& text, const std::string& caption, std::string&) {
            boxes.push_back(caption + " " + text);
            Push(ButtonEvent(form, true, SDL_BUTTON_LEFT, 150, 50));  // Image7, in the top row
            Push(MotionEvent(form, 150, 150));
            Push(ButtonEvent(form, false, SDL_BUTTON_LEFT, 150, 150));
            return true;
        });
    Push(ButtonEvent(form, true, SDL_BUTTON_LEFT, 160, 360));
    Push(MotionEvent(form, 160, 520));
    app.ProcessUntilIdle(form);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Od kostibalu: Gratulujeme!"}));
    EXPECT_FALSE(board.Session().Dragging);
    EXPECT_FALSE(app.HasIdleHandler());
    EXPECT_EQ(board.FindPiece("Image1")->Top, 304);
    EXPECT_EQ(board.FindPiece("Image7")->Top, 4);
    EXPECT_EQ(Title(), "Kostibal");
    // The released button starts nothing more; a fresh push greets again.
    Push(MotionEvent(form, 160, 540));
    app.ProcessUntilIdle(form);
    EXPECT_EQ(boxes.size(), 1u);
    Drag(SDL_BUTTON_LEFT, 160, 360, 160, 530);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Title(), "Kostibal");
}

// A window gone in the middle of a slide takes the slide's idle handler with it: the
// application may outlive it and play on with another window.
TEST(GameWindowLifetimeTest, WindowGoneMidSlideLeavesNoIdleHandlerBehind) {
    ui::Application app;
    {
        TForm1 form1(app);
        form1.Show();
        Piece& image7 = *form1.Board().FindPiece("Image7");
        form1.Board().Image8MouseDown(image7, MouseButton::Left, {}, 50, 50);
        form1.Board().Image8MouseMove(image7, {}, 50, 156);
        ASSERT_TRUE(form1.Board().SlideRunning());
        ASSERT_TRUE(app.HasIdleHandler());
    }
    EXPECT_FALSE(app.HasIdleHandler());
    TForm1 next(app);
    next.Show();
    app.ProcessUntilIdle(next.Form());
    EXPECT_EQ(next.Board().Session().MoveCount, 0);
}

}  // namespace
}  // namespace kostibal
