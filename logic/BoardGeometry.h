// The fixed geometry of the playing field, in client-area pixels.
#pragma once

#include <cstdint>

namespace kostibal {

// Every constant of the board; the field is 4 x 5 cells inside a 4-pixel frame.
struct BoardGeometry {
    static constexpr int32_t FrameWidth = 4;  // the field's top-left corner is (4, 4)
    static constexpr int32_t CellSize = 100;  // every slide moves a piece by exactly this much
    static constexpr int32_t Columns = 4;
    static constexpr int32_t Rows = 5;
    static constexpr int32_t FieldWidth = Columns * CellSize;  // 400
    static constexpr int32_t FieldHeight = Rows * CellSize;    // 500
    static constexpr int32_t FieldLeft = FrameWidth;
    static constexpr int32_t FieldTop = FrameWidth;
    static constexpr int32_t FieldRight = FieldLeft + FieldWidth;          // 404, exclusive
    static constexpr int32_t FieldBottom = FieldTop + FieldHeight;         // 504, exclusive
    static constexpr int32_t ClientWidth = FieldWidth + 2 * FrameWidth;    // 408
    static constexpr int32_t ClientHeight = FieldHeight + 2 * FrameWidth;  // 508
    static constexpr int32_t ExitLeft = 104;   // the white gap in the bottom frame row
    static constexpr int32_t ExitRight = 304;  // exclusive
    static constexpr int32_t StepSize = 5;     // pixels a sliding piece advances per idle step
};

}  // namespace kostibal
