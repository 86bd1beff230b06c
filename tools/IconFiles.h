// The globe icon at other sizes, and as a Windows icon file, all from its one 32 x 32 source.
#pragma once

#include <cstdint>
#include <vector>

#include "GlobePixels.h"
#include "PngFile.h"

namespace kostibal {

// The largest side an icon file entry can have.
inline constexpr int MaxIcoSize = 256;

// The icon at size x size pixels, nearest neighbour: from 32 up, each pixel takes the source
// pixel under its centre, so whole multiples of 32 are plain enlargements by blocks. Below 32
// the first and last pixels of each row and column take the source's first and last, and the
// others the source pixel nearest on that scale, so the one-pixel border stays on every side.
RgbImage ScaleIcon(const GlobePixels& icon, int size);

// The source column (or row) that column (or row) position of the icon at size shows: the rule
// ScaleIcon uses on each axis.
int SourceIndex(int position, int size);

// A Windows .ico file with one entry per size, in the order given. Entries below 256 pixels are
// 32-bit bitmaps, as every Windows version reads them; 256 is a PNG, as Windows Vista and later
// store their largest size. Throws std::invalid_argument for a size outside 1 to 256.
std::vector<uint8_t> EncodeIco(const GlobePixels& icon, const std::vector<int>& sizes);

}  // namespace kostibal
