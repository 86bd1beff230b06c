// Scaling by nearest neighbour, and the .ico container: a directory of entries, each a bitmap
// (pixels bottom-up, then an all-opaque mask) or a PNG.
#include "IconFiles.h"

#include <stdexcept>
#include <string>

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

// A BITMAPINFOHEADER, the colour pixels and the AND mask, as an icon entry holds them.
std::vector<uint8_t> IcoBitmap(const RgbImage& image) {
    const auto w = static_cast<uint32_t>(image.Width);
    const auto h = static_cast<uint32_t>(image.Height);
    const uint32_t maskRow = (w + 31) / 32 * 4;  // one bit a pixel, rows padded to 32 bits
    std::vector<uint8_t> out;
    Put32(out, 40);     // header size
    Put32(out, w);      // width
    Put32(out, 2 * h);  // height of colour and mask together
    Put16(out, 1);      // planes
    Put16(out, 32);     // bits a pixel
    Put32(out, 0);      // uncompressed
    Put32(out, w * h * 4 + maskRow * h);
    for (int i = 0; i < 4; ++i) {
        Put32(out, 0);  // resolution and palette: unused
    }
    for (int y = image.Height - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width; ++x) {
            const uint8_t* rgb = image.At(x, y);
            out.insert(out.end(), {rgb[2], rgb[1], rgb[0], 0xFF});
        }
    }
    out.resize(out.size() + static_cast<size_t>(maskRow) * h, 0);  // clear bits: opaque
    return out;
}

}  // namespace

int SourceIndex(int position, int size) {
    constexpr int source = GlobePixels::Size;
    if (size >= source) {
        return (2 * position + 1) * source / (2 * size);
    }
    if (size == 1) {
        return source / 2;
    }
    // Rounded to nearest on a scale that maps the ends onto the ends.
    return (2 * position * (source - 1) + (size - 1)) / (2 * (size - 1));
}

RgbImage ScaleIcon(const GlobePixels& icon, int size) {
    if (size < 1) {
        throw std::invalid_argument("an icon needs a size of at least one pixel");
    }
    RgbImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const ui::Color c = icon.At(SourceIndex(x, size), SourceIndex(y, size));
            uint8_t* rgb = image.At(x, y);
            rgb[0] = c.R;
            rgb[1] = c.G;
            rgb[2] = c.B;
        }
    }
    return image;
}

std::vector<uint8_t> EncodeIco(const GlobePixels& icon, const std::vector<int>& sizes) {
    if (sizes.empty() || sizes.size() > 0xFFFF) {
        throw std::invalid_argument("an icon file needs at least one size");
    }
    std::vector<std::vector<uint8_t>> entries;
    for (const int size : sizes) {
        if (size < 1 || size > MaxIcoSize) {
            throw std::invalid_argument("icon file entries are 1 to 256 pixels, not " +
                                        std::to_string(size));
        }
        const RgbImage image = ScaleIcon(icon, size);
        entries.push_back(size == MaxIcoSize ? EncodePng(image) : IcoBitmap(image));
    }
    std::vector<uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, static_cast<uint32_t>(sizes.size()));
    auto offset = static_cast<uint32_t>(6 + 16 * sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto side = static_cast<uint8_t>(sizes[i] == MaxIcoSize ? 0 : sizes[i]);  // 0: 256
        out.insert(out.end(), {side, side, 0, 0});  // no palette, reserved
        Put16(out, 1);                              // planes
        Put16(out, 32);                             // bits a pixel
        Put32(out, static_cast<uint32_t>(entries[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(entries[i].size());
    }
    for (const auto& entry : entries) {
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

}  // namespace kostibal
