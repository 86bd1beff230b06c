// The solver walks the positions of the board breadth-first. Pieces of one shape are
// interchangeable to the rules, so positions are told apart by where each shape stands, not by
// which numbered piece stands there; the moves found are replayed on real pieces.
#include "Solver.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>

#include "Puzzle.h"

namespace kostibal {

namespace {

// A window that shows nothing: the stepper runs headless inside the solver.
class QuietWindow : public PuzzleWindow {
public:
    void PieceMoved(const Piece&, const Rect&) override {}
    void RepaintNow(const Piece&) override {}
    void SetCaption(const std::string&) override {}
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void InstallIdleHandler(IdleHandler) override {}
    void RemoveIdleHandler() override {}
};

using Positions = std::array<std::pair<int32_t, int32_t>, PieceCount>;  // (Left, Top) per piece

// The cell of a position, 0 to 19, row by row.
uint64_t CellOf(std::pair<int32_t, int32_t> position) {
    const int32_t column = (position.first - BoardGeometry::FrameWidth) / BoardGeometry::CellSize;
    const int32_t row = (position.second - BoardGeometry::FrameWidth) / BoardGeometry::CellSize;
    return static_cast<uint64_t>(row * BoardGeometry::Columns + column);
}

// Where each shape stands, 5 bits a piece, same-shaped pieces in order of their cells.
uint64_t KeyOf(const std::array<Piece, PieceCount>& pieces, const Positions& at) {
    uint64_t key = 0;
    for (const Tile tile : {Tile::Yellow, Tile::Green, Tile::Red, Tile::Blue}) {
        std::vector<uint64_t> cells;
        for (std::size_t i = 0; i < PieceCount; ++i) {
            if (pieces[i].TileKind == tile) {
                cells.push_back(CellOf(at[i]));
            }
        }
        std::sort(cells.begin(), cells.end());
        for (const uint64_t cell : cells) {
            key = key << 5 | cell;
        }
    }
    return key;
}

// Puts the pieces at positions and lets the stepper try one slide of piece index; true when the
// piece arrived, with positions updated.
bool TrySlide(Puzzle& puzzle, Positions& positions, std::size_t index, int32_t dLeft,
              int32_t dTop) {
    auto& pieces = puzzle.Pieces();
    for (std::size_t i = 0; i < PieceCount; ++i) {
        pieces[i].Left = positions[i].first;
        pieces[i].Top = positions[i].second;
    }
    Piece& piece = pieces[index];
    PuzzleSession& session = puzzle.Session();
    session.ActivePiece = &piece;
    session.TargetLeft = piece.Left + dLeft;
    session.TargetTop = piece.Top + dTop;
    // Stepped as the idle loop steps it: again while it asks to be, which ends on arrival or
    // refusal.
    bool done = false;
    while (!done) {
        done = true;
        puzzle.SlideStep(done);
    }
    const bool moved = piece.Left != positions[index].first || piece.Top != positions[index].second;
    positions[index] = {piece.Left, piece.Top};
    return moved;
}

struct Visit {
    uint64_t Parent;
    Positions At;
    SolverMove Move;
};

}  // namespace

std::string Describe(const SolverMove& move) {
    const char* direction = move.DTop > 0    ? "down"
                            : move.DTop < 0  ? "up"
                            : move.DLeft > 0 ? "right"
                                             : "left";
    return move.Piece + " " + direction;
}

std::optional<std::vector<SolverMove>> SolveToExit() {
    QuietWindow window;
    Puzzle puzzle(window);
    const std::array<Piece, PieceCount> start = puzzle.Pieces();
    Positions origin;
    for (std::size_t i = 0; i < PieceCount; ++i) {
        origin[i] = {start[i].Left, start[i].Top};
    }
    constexpr std::pair<int32_t, int32_t> overTheExit{BoardGeometry::ExitLeft, 304};
    constexpr int32_t cell = BoardGeometry::CellSize;
    const std::array<std::pair<int32_t, int32_t>, 4> directions{
        {{0, cell}, {0, -cell}, {cell, 0}, {-cell, 0}}};

    const uint64_t startKey = KeyOf(start, origin);
    std::unordered_map<uint64_t, Visit> visited{{startKey, {startKey, origin, {}}}};
    std::deque<uint64_t> queue{startKey};
    while (!queue.empty()) {
        const uint64_t key = queue.front();
        queue.pop_front();
        const Positions at = visited.at(key).At;
        if (at[0] == overTheExit) {
            std::vector<SolverMove> moves;
            for (uint64_t k = key; k != startKey; k = visited.at(k).Parent) {
                moves.push_back(visited.at(k).Move);
            }
            std::reverse(moves.begin(), moves.end());
            return moves;
        }
        for (std::size_t index = 0; index < PieceCount; ++index) {
            for (const auto& [dLeft, dTop] : directions) {
                Positions next = at;
                if (!TrySlide(puzzle, next, index, dLeft, dTop)) {
                    continue;
                }
                const uint64_t nextKey = KeyOf(start, next);
                if (visited.contains(nextKey)) {
                    continue;
                }
                visited.emplace(nextKey,
                                Visit{key, next, {std::string(start[index].Name), dLeft, dTop}});
                queue.push_back(nextKey);
            }
        }
    }
    return std::nullopt;
}

}  // namespace kostibal
