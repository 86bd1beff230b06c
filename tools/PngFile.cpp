// libpng's simplified interface does the encoding, decoding and checksums.
#include "PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kostibal {

namespace {

// Converts between RgbImage pixels and PNG bytes in memory, and separately moves whole files
// between disk and byte vectors. A caller joins the two halves by passing the vector along. libpng
// reports failure by returning 0 and leaving a text in the png_image, which is read here for the
// exception's message.
std::string Reason(const png_image& image) {
    return image.message[0] != '\0' ? image.message : "unknown libpng failure";
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image) {
    // libpng gets a bare pointer without a length, so the buffer must hold exactly three bytes a
    // pixel: a 2 x 2 picture needs 12.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Rgb.size() != static_cast<size_t>(image.Width) * image.Height * 3) {
        throw std::runtime_error("cannot encode a picture whose size does not match its pixels");
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width);
    png.height = static_cast<png_uint_32>(image.Height);
    png.format = PNG_FORMAT_RGB;
    // The first call only measures, the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    // The row stride of 0 means rows packed without padding, 3 * Width bytes each, as RgbImage
    // stores them.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.Rgb.data(), 0, nullptr) == 0) {
        throw std::runtime_error("cannot encode PNG: " + Reason(png));
    }
    std::vector<uint8_t> bytes(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.Rgb.data(), 0, nullptr) ==
        0) {
        throw std::runtime_error("cannot encode PNG: " + Reason(png));
    }
    // The second call sets size to the bytes actually written, so the vector is cut to match.
    bytes.resize(size);
    return bytes;
}

RgbImage DecodePng(const std::vector<uint8_t>& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        throw std::runtime_error("not a readable PNG: " + Reason(png));
    }
    // Must stand between the two calls: the first fills in the file's own format, and the second
    // converts to the one set here.
    png.format = PNG_FORMAT_RGB;
    RgbImage image(static_cast<int>(png.width), static_cast<int>(png.height));
    // With no background colour given, transparent pixels are blended over what the buffer holds,
    // which is black because the vector starts zeroed.
    if (png_image_finish_read(&png, nullptr, image.Rgb.data(), 0, nullptr) == 0) {
        throw std::runtime_error("cannot decode PNG: " + Reason(png));
    }
    return image;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
    // Stream buffer iterators take every byte as it is, whitespace included; an empty file gives
    // an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late failure such as a full disk shows in the
    // test below.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace kostibal
