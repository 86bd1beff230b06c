// Test fixtures for the logic: a recording fake window, a tiny event loop and pointer routing.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Puzzle.h"

namespace kostibal::testing {

// Records every window operation the logic asks for and holds the one idle-handler slot.
class FakeWindow : public PuzzleWindow {
public:
    void PieceMoved(const Piece& piece, const Rect& previous) override {
        const Rect now = piece.Bounds();
        const char* field = now.Top != previous.Top     ? "top"
                            : now.Left != previous.Left ? "left"
                                                        : "none";
        Log.push_back(std::string("move ") + std::string(piece.Name) + " " + field);
    }
    void RepaintNow(const Piece& piece) override {
        Log.push_back("repaint " + std::string(piece.Name));
    }
    void SetCaption(const std::string& text) override {
        Caption = text;
        Log.push_back("caption " + text);
    }
    void ShowMessageBox(const std::string& text, const std::string& caption) override {
        ++Boxes;
        Log.push_back("box " + text + " | " + caption);
        if (WhileBoxOpen) {
            WhileBoxOpen();
        }
    }
    void InstallIdleHandler(IdleHandler handler) override {
        Idle = std::move(handler);
        Log.push_back("install");
    }
    void RemoveIdleHandler() override {
        Idle = nullptr;
        Log.push_back("remove");
    }

    // One pass of the loop with no event waiting: Done preset to true. Returns Done, or true
    // when the slot is empty.
    bool IdlePass() {
        if (!Idle) {
            return true;
        }
        ++IdleCalls;
        DoneHistory.push_back(true);
        bool done = true;
        // Copied so that a handler removing itself does not destroy the callable it runs in.
        IdleHandler handler = Idle;
        handler(done);
        DoneHistory.back() = done;
        return done;
    }
    // Runs idle passes while they ask to be called again, as the real loop does when no event
    // arrives; returns the number of calls made.
    int RunIdle(int limit = 1000) {
        const int before = IdleCalls;
        while (Idle && IdleCalls - before < limit) {
            if (IdlePass()) {
                break;
            }
        }
        return IdleCalls - before;
    }

    std::vector<std::string> Log;
    std::string Caption = "Kostibal";
    int Boxes = 0;
    int IdleCalls = 0;
    std::vector<bool> DoneHistory;
    IdleHandler Idle;
    std::function<void()> WhileBoxOpen;  // events the box's modal loop delivers
};

// Routes window-coordinate pointer events to pieces as the window does: to the piece under the
// pointer, except that a left press captures the pointer until the left button goes up.
class FakePlatform {
public:
    explicit FakePlatform(Puzzle& puzzle) : puzzle_(puzzle) {}

    void Press(MouseButton button, int32_t x, int32_t y) {
        Piece* target = captured_ != nullptr ? captured_ : PieceAt(x, y);
        if (button == MouseButton::Left && captured_ == nullptr) {
            captured_ = target;
        }
        if (target != nullptr) {
            puzzle_.Image8MouseDown(*target, button, {}, x - target->Left, y - target->Top);
        }
    }
    void Move(int32_t x, int32_t y) {
        Piece* target = captured_ != nullptr ? captured_ : PieceAt(x, y);
        if (target != nullptr) {
            puzzle_.Image8MouseMove(*target, {}, x - target->Left, y - target->Top);
        }
    }
    void Release(MouseButton button, int32_t x, int32_t y) {
        Piece* target = captured_ != nullptr ? captured_ : PieceAt(x, y);
        if (button == MouseButton::Left) {
            captured_ = nullptr;
        }
        if (target != nullptr) {
            puzzle_.Image8MouseUp(*target, button, {}, x - target->Left, y - target->Top);
        }
    }
    // The piece under the point; on a legal board at most one contains it.
    Piece* PieceAt(int32_t x, int32_t y) {
        for (Piece& piece : puzzle_.Pieces()) {
            if (piece.Contains(x, y)) {
                return &piece;
            }
        }
        return nullptr;
    }

private:
    Puzzle& puzzle_;
    Piece* captured_ = nullptr;
};

// Moves a piece without the logic, to set up a position; the board is checked by the test.
inline void Place(Puzzle& puzzle, std::string_view name, int32_t left, int32_t top) {
    Piece* piece = puzzle.FindPiece(name);
    piece->Left = left;
    piece->Top = top;
}

// Empty when every piece lies inside the field and no two overlap; else what is wrong.
inline std::string BoardFault(const Puzzle& puzzle) {
    std::ostringstream out;
    const auto& pieces = puzzle.Pieces();
    for (const Piece& p : pieces) {
        const Rect r = p.Bounds();
        if (r.Left < BoardGeometry::FieldLeft || r.Top < BoardGeometry::FieldTop ||
            r.Right > BoardGeometry::FieldRight || r.Bottom > BoardGeometry::FieldBottom) {
            out << p.Name << " leaves the field at (" << p.Left << ", " << p.Top << "); ";
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Rect a = pieces[i].Bounds();
            const Rect b = pieces[j].Bounds();
            if (a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom) {
                out << pieces[i].Name << " overlaps " << pieces[j].Name << "; ";
            }
        }
    }
    return out.str();
}

// True when Left and Top are 4 more than a multiple of 100.
inline bool OnGrid(const Piece& piece) {
    return (piece.Left - BoardGeometry::FrameWidth) % BoardGeometry::CellSize == 0 &&
           (piece.Top - BoardGeometry::FrameWidth) % BoardGeometry::CellSize == 0;
}

}  // namespace kostibal::testing
