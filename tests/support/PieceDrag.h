// The drag that slides a piece one step: pressed at its centre, released just past its edge.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Screenshot.h"

namespace kostibal::e2e {

struct PieceDrag {
    Point From;
    Point To;
};

// The drag that slides piece by (dLeft, dTop), one of which is 0: pressed at its centre and
// released 8 pixels past its edge in that direction, well clear of the piece yet short of the
// cell after the next.
PieceDrag DragPastEdge(const Area& piece, int32_t dLeft, int32_t dTop);

// DragPastEdge for the piece called name in places, which then holds it where the slide leaves
// it. Throws std::out_of_range for a name places does not hold.
PieceDrag DragPastEdge(std::map<std::string, Area>& places, const std::string& name, int32_t dLeft,
                       int32_t dTop);

}  // namespace kostibal::e2e
