// RGB pictures to and from PNG files, through libpng: the theme's icons, the README's screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kostibal {

// An opaque picture, row by row from the top-left corner, three bytes (red, green, blue) a pixel.
struct RgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;

    RgbImage() = default;
    RgbImage(int width, int height)
        : Width(width), Height(height), Rgb(static_cast<size_t>(width) * height * 3) {}
    const uint8_t* At(int x, int y) const { return &Rgb[(static_cast<size_t>(y) * Width + x) * 3]; }
    uint8_t* At(int x, int y) { return &Rgb[(static_cast<size_t>(y) * Width + x) * 3]; }
    friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

// The picture as the bytes of a PNG file; throws std::runtime_error with libpng's reason.
std::vector<uint8_t> EncodePng(const RgbImage& image);
// A PNG file's bytes as RGB, whatever colour type the file uses; throws std::runtime_error.
RgbImage DecodePng(const std::vector<uint8_t>& bytes);

// The whole of a file, and a file written whole; both throw std::runtime_error naming the path.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace kostibal
