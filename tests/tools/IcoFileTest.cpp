// The .ico file read back as Windows reads it: its directory, header, colours and every pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "IcoFile.h"

namespace kostibal {
namespace {

// Checks the bytes EncodeIco makes of the globe's pixels at fixed offsets: a 6-byte header and one
// 16-byte entry put the bitmap at 22, then come its 40-byte header, 16 palette entries of 4 bytes,
// the colour rows and the mask rows. The fixture encodes afresh for each test. The little-endian
// readers index without a bounds check, so each test asserts the file's size before it reads.
uint32_t Read16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return Read16(b, at) | Read16(b, at + 2) << 16;
}

class IcoFileTest : public ::testing::Test {
protected:
    GlobePixels pixels = MakeGlobePixels();
    std::vector<uint8_t> ico = EncodeIco(pixels);
};

TEST_F(IcoFileTest, DirectoryNamesOne32By32SixteenColourImageThatFillsTheFile) {
    ASSERT_GE(ico.size(), 22u);
    EXPECT_EQ(Read16(ico, 0), 0u);
    EXPECT_EQ(Read16(ico, 2), 1u) << "type: icon";
    ASSERT_EQ(Read16(ico, 4), 1u) << "image count";
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(ico[8], 16) << "colour count";
    EXPECT_EQ(Read16(ico, 12), 4u) << "bits a pixel";
    const uint32_t bytes = Read32(ico, 14);
    const uint32_t offset = Read32(ico, 18);
    EXPECT_EQ(offset, 22u);
    EXPECT_EQ(offset + bytes, ico.size());
}

TEST_F(IcoFileTest, BitmapHeaderCountsColourAndMaskRows) {
    ASSERT_GE(ico.size(), 22u + 40u);
    const size_t h = 22;
    EXPECT_EQ(Read32(ico, h), 40u);
    EXPECT_EQ(Read32(ico, h + 4), 32u);
    EXPECT_EQ(Read32(ico, h + 8), 64u) << "colour rows and mask rows";
    EXPECT_EQ(Read16(ico, h + 12), 1u);
    EXPECT_EQ(Read16(ico, h + 14), 4u);
    EXPECT_EQ(Read32(ico, h + 16), 0u) << "no compression";
    // 32 rows of 16 bytes, two pixels a byte, and 32 mask rows of 4 bytes: 512 + 128 = 640.
    EXPECT_EQ(Read32(ico, h + 20), 32u * 16u + 32u * 4u);
}

TEST_F(IcoFileTest, EveryPixelHasItsGlobeColourAndIsOpaque) {
    const size_t palette = 22 + 40;
    const size_t rows = palette + 16 * 4;
    const size_t mask = rows + 32 * 16;
    ASSERT_EQ(ico.size(), mask + 32 * 4);
    for (int y = 0; y < GlobePixels::Size; ++y) {
        for (int x = 0; x < GlobePixels::Size; ++x) {
            // Rows run from the bottom up; the left pixel of a pair is the high nibble.
            const uint8_t pair = ico[rows + (31 - y) * 16 + x / 2];
            const uint8_t index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
            const size_t entry = palette + index * 4;
            // A palette entry holds blue first, so its bytes are taken in reverse.
            const ui::Color colour{ico[entry + 2], ico[entry + 1], ico[entry]};
            ASSERT_EQ(colour, pixels.At(x, y)) << "at " << x << ", " << y;
            // The leftmost pixel is a mask byte's highest bit: x = 10 is in byte 1, shifted down
            // by 5.
            const bool transparent = (ico[mask + (31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
            ASSERT_FALSE(transparent) << "at " << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace kostibal
