// The globe icon's pixels: 32 x 32 palette indices into the 16 standard colours, with no SDL,
// so that tools which export the icon (theme PNGs, a Windows icon resource) share this one source.
#pragma once

#include <array>
#include <cstdint>

#include "ui/Basics.h"

namespace kostibal {

// A square picture of palette indices, row by row from the top, and its colour table.
struct GlobePixels {
    static constexpr int Size = 32;
    std::array<ui::Color, 16> Palette;
    std::array<uint8_t, Size * Size> Index;

    ui::Color At(int x, int y) const { return Palette[Index[y * Size + x]]; }
};

// A globe (blue sea, olive land) on a grey and white ground inside a one-pixel red border.
GlobePixels MakeGlobePixels();

}  // namespace kostibal
