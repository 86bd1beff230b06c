// The drag from a piece's centre to just past its edge.
#include "PieceDrag.h"

namespace kostibal::e2e {
namespace {

// Computes a press at a piece's centre and a release beyond its edge, from its size and the
// direction of the slide.
constexpr int32_t PastTheEdge = 8;

int32_t Beyond(int32_t d, int32_t half) {
    // Only the sign of d counts: -100 with half 50 gives -58.
    return d == 0 ? 0 : (d > 0 ? 1 : -1) * (half + PastTheEdge);
}

}  // namespace

PieceDrag DragPastEdge(const Area& piece, int32_t dLeft, int32_t dTop) {
    const Point centre = piece.Centre();
    return {centre, {centre.X + Beyond(dLeft, piece.Width / 2),
                     centre.Y + Beyond(dTop, piece.Height / 2)}};
}

PieceDrag DragPastEdge(std::map<std::string, Area>& places, const std::string& name, int32_t dLeft,
                       int32_t dTop) {
    Area& at = places.at(name);
    // Taken before the move below, as the press belongs at the old place.
    const PieceDrag drag = DragPastEdge(at, dLeft, dTop);
    at.Left += dLeft;
    at.Top += dTop;
    return drag;
}

}  // namespace kostibal::e2e
