// The .ico layout: a directory of one entry, then a bitmap header, the colour table, the
// colour rows and the transparency mask, both bottom row first.
#include "IcoFile.h"

namespace kostibal {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeIco(const GlobePixels& pixels) {
    constexpr uint32_t size = GlobePixels::Size;
    constexpr uint32_t colours = 16;
    constexpr uint32_t headerBytes = 40;
    constexpr uint32_t rowBytes = size / 2;                  // two pixels a byte
    constexpr uint32_t maskRowBytes = (size + 31) / 32 * 4;  // one bit a pixel, whole words
    constexpr uint32_t imageBytes =
        headerBytes + colours * 4 + rowBytes * size + maskRowBytes * size;
    constexpr uint32_t directoryBytes = 6 + 16;

    std::vector<uint8_t> out;
    out.reserve(directoryBytes + imageBytes);
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, 1);  // one image
    out.push_back(static_cast<uint8_t>(size));
    out.push_back(static_cast<uint8_t>(size));
    out.push_back(static_cast<uint8_t>(colours));
    out.push_back(0);
    Put16(out, 1);  // planes
    Put16(out, 4);  // bits a pixel
    Put32(out, imageBytes);
    Put32(out, directoryBytes);

    // The height counts the colour rows and the mask rows together.
    Put32(out, headerBytes);
    Put32(out, size);
    Put32(out, size * 2);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);  // uncompressed
    Put32(out, rowBytes * size + maskRowBytes * size);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, colours);
    Put32(out, 0);
    for (const ui::Color& c : pixels.Palette) {
        out.insert(out.end(), {c.B, c.G, c.R, 0});
    }
    for (int y = static_cast<int>(size) - 1; y >= 0; --y) {
        for (uint32_t x = 0; x < size; x += 2) {
            const uint8_t left = pixels.Index[y * size + x] & 0x0F;
            const uint8_t right = pixels.Index[y * size + x + 1] & 0x0F;
            out.push_back(static_cast<uint8_t>(left << 4 | right));
        }
    }
    out.insert(out.end(), maskRowBytes * size, 0);
    return out;
}

}  // namespace kostibal
