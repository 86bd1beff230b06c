// The globe icon, drawn from a few circles and ellipses in the 16-colour palette.
#include "GlobePixels.h"

namespace kostibal {

namespace {

// The 16 standard colours, in their usual order.
// clang-format off
enum Standard : uint8_t {
    Black, Maroon, Green, Olive, Navy, Purple, Teal, Silver,
    Grey, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White
};
// clang-format on

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace

GlobePixels MakeGlobePixels() {
    constexpr int size = GlobePixels::Size;
    // clang-format off
    GlobePixels icon{{{{0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00},
                       {0x80, 0x80, 0x00}, {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80},
                       {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0x80, 0x80, 0x80},
                       {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
                       {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF},
                       {0xFF, 0xFF, 0xFF}}},
                     {}};
    // clang-format on
    // The continents, as ellipses centre x, centre y, radius x, radius y.
    const double land[][4] = {
        {11, 10, 5, 3.5}, {8, 14, 2.5, 3}, {19, 19, 3.5, 6}, {21, 9, 3, 2}, {11, 22, 2, 2.5}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            Standard colour = (x + y) % 2 == 0 ? White : Silver;
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1) {
                colour = Red;
            } else if (InEllipse(px, py, 16, 16, 12, 12)) {
                colour = InEllipse(px, py, 16, 16, 11, 11) ? Blue : Navy;
                for (const auto& e : land) {
                    if (colour == Blue && InEllipse(px, py, e[0], e[1], e[2], e[3])) {
                        colour = Olive;
                    }
                }
            } else if (InEllipse(px, py, 17.5, 17.5, 12, 12)) {
                colour = Grey;  // the globe's shadow on the ground
            }
            icon.Index[y * size + x] = colour;
        }
    }
    return icon;
}

}  // namespace kostibal
