// The window icon as a bitmap, from the globe's pixels.
#include "GlobeIcon.h"

#include "GlobePixels.h"

namespace kostibal {

// Copies the globe's palette and indices unchanged into a bitmap, so an index means the same
// colour in both. Index runs row by row: pixel (5, 2) is entry 2 * 32 + 5 = 69.
ui::Bitmap MakeGlobeIcon() {
    const GlobePixels pixels = MakeGlobePixels();
    const auto& p = pixels.Palette;
    ui::Bitmap icon(GlobePixels::Size, GlobePixels::Size,
                    {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                     p[12], p[13], p[14], p[15]});
    for (int y = 0; y < GlobePixels::Size; ++y) {
        for (int x = 0; x < GlobePixels::Size; ++x) {
            icon.SetPixel(x, y, pixels.Index[y * GlobePixels::Size + x]);
        }
    }
    return icon;
}

}  // namespace kostibal
