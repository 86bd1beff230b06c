// The icon exporter: the enlargements, the Windows icon file read back entry by entry, and the
// command line's answers to good and bad requests.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "IconFiles.h"

namespace kostibal {
namespace {

// Tests the exporter at two levels: ScaleIcon and EncodeIco called directly, then the built
// command run through the shell, its files compared with what those same functions return.
// MakeGlobePixels gives the source picture throughout, and DecodePng turns PNG data back into
// pixels for comparison. The little-endian readers use at(), so a file cut short throws and fails
// the test instead of reading past the end.
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

bool SamePixel(const uint8_t* rgb, ui::Color colour) {
    return rgb[0] == colour.R && rgb[1] == colour.G && rgb[2] == colour.B;
}

TEST(ScaleIcon, AtThirtyTwoIsTheWindowIconItself) {
    const GlobePixels icon = MakeGlobePixels();
    const RgbImage image = ScaleIcon(icon, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_TRUE(SamePixel(image.At(x, y), icon.At(x, y))) << x << "," << y;
        }
    }
}

TEST(ScaleIcon, WholeMultiplesAreBlocksOfOneSourcePixel) {
    const GlobePixels icon = MakeGlobePixels();
    for (const int factor : {2, 4, 8}) {
        const RgbImage image = ScaleIcon(icon, 32 * factor);
        for (int y = 0; y < image.Height; ++y) {
            for (int x = 0; x < image.Width; ++x) {
                // Integer division maps each block to its source pixel: at factor 4, x from 8 to
                // 11 all give source column 2.
                ASSERT_TRUE(SamePixel(image.At(x, y), icon.At(x / factor, y / factor)))
                    << "factor " << factor << " at " << x << "," << y;
            }
        }
    }
}

TEST(ScaleIcon, ShrunkenIconKeepsItsCornersAndSizeZeroIsRefused) {
    const GlobePixels icon = MakeGlobePixels();
    const RgbImage image = ScaleIcon(icon, 16);
    for (const auto& [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) {
        // The far corner of the small icon must come from the far corner of the source: (15, 0) is
        // compared with (31, 0).
        EXPECT_TRUE(SamePixel(image.At(x, y), icon.At(x == 0 ? 0 : 31, y == 0 ? 0 : 31)));
    }
    EXPECT_THROW(ScaleIcon(icon, 0), std::invalid_argument);
}

TEST(EncodeIco, EntriesReadBackAsTheScaledIconBitmapsAndAPngAt256) {
    const GlobePixels icon = MakeGlobePixels();
    const std::vector<int> sizes{16, 32, 48, 256};
    const std::vector<uint8_t> ico = EncodeIco(icon, sizes);
    ASSERT_EQ(Le16(ico, 0), 0U);
    ASSERT_EQ(Le16(ico, 2), 1U);  // an icon
    ASSERT_EQ(Le16(ico, 4), sizes.size());
    // The images must follow the directory in its order without gaps: four entries put the first
    // at 6 + 64 = 70, and each length moves the expected offset on.
    size_t expectedOffset = 6 + 16 * sizes.size();
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE("entry of " + std::to_string(sizes[i]));
        const size_t entry = 6 + 16 * i;
        const int size = sizes[i];
        // An entry has one byte for each side, which cannot hold 256; 0 stands for it.
        EXPECT_EQ(ico[entry], size == 256 ? 0 : size);
        EXPECT_EQ(ico[entry + 1], size == 256 ? 0 : size);
        EXPECT_EQ(Le16(ico, entry + 4), 1U);   // planes
        EXPECT_EQ(Le16(ico, entry + 6), 32U);  // bits a pixel
        const uint32_t length = Le32(ico, entry + 8);
        const uint32_t offset = Le32(ico, entry + 12);
        ASSERT_EQ(offset, expectedOffset);
        // Must hold before the copy below, whose iterators would otherwise run past the end of the
        // file.
        ASSERT_LE(offset + length, ico.size());
        expectedOffset += length;
        const std::vector<uint8_t> data(ico.begin() + offset, ico.begin() + offset + length);
        const RgbImage want = ScaleIcon(icon, size);
        if (size == 256) {
            ASSERT_EQ(data[1], 'P');
            EXPECT_EQ(DecodePng(data), want);
            // The rest checks a bitmap's layout, which the PNG entry does not have.
            continue;
        }
        ASSERT_EQ(Le32(data, 0), 40U);  // BITMAPINFOHEADER
        EXPECT_EQ(Le32(data, 4), static_cast<uint32_t>(size));
        // The header's height counts the colour rows and the mask rows together, so it is twice
        // the icon's.
        EXPECT_EQ(Le32(data, 8), static_cast<uint32_t>(2 * size));
        EXPECT_EQ(Le16(data, 14), 32U);
        // A mask row has one bit a pixel, padded to a multiple of 4 bytes: 4 bytes at sizes 16 and
        // 32, 8 at 48.
        const size_t maskRow = (size + 31) / 32 * 4;
        ASSERT_EQ(data.size(), 40 + size * size * 4 + maskRow * size);
        int wrong = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // At size 16, pixel (3, 0) lies in the last stored row: 40 + (15 * 16 + 3) * 4 =
                // 1012.
                const size_t at = 40 + ((size - 1 - y) * size + x) * 4;  // rows bottom-up, BGRA
                const uint8_t rgb[3] = {data[at + 2], data[at + 1], data[at]};
                const uint8_t* expected = want.At(x, y);
                // Mismatches are counted, so a wrong bitmap gives one failure with its extent
                // rather than one for each pixel. Alpha must be 0xFF, fully opaque.
                wrong += rgb[0] != expected[0] || rgb[1] != expected[1] || rgb[2] != expected[2] ||
                         data[at + 3] != 0xFF;
            }
        }
        EXPECT_EQ(wrong, 0);
        for (size_t at = 40 + size * size * 4; at < data.size(); ++at) {
            ASSERT_EQ(data[at], 0) << "the mask hides a pixel";
        }
    }
    EXPECT_EQ(expectedOffset, ico.size());
}

TEST(EncodeIco, RefusesSizesAnEntryCannotHold) {
    const GlobePixels icon = MakeGlobePixels();
    // 0 is how an entry writes 256, so a request for size 0 must be refused rather than stored.
    EXPECT_THROW(EncodeIco(icon, {0}), std::invalid_argument);
    EXPECT_THROW(EncodeIco(icon, {257}), std::invalid_argument);
    EXPECT_THROW(EncodeIco(icon, {}), std::invalid_argument);
}

// One run of the exporter: its exit code and what it wrote on standard error.
struct Outcome {
    int Code = -1;
    std::string Errors;
};

class IconExportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder_ =
            std::filesystem::temp_directory_path() / ("kostibal-icon-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string InFolder(const std::string& name) const { return (folder_ / name).string(); }

    // Runs the tool through the shell with standard error sent to a file in the test's folder,
    // then reads that file back. The arguments go into the command as they stand, so callers quote
    // their own paths.
    Outcome Run(const std::string& arguments) const {
        const std::string errors = InFolder("errors.txt");
        const std::string command =
            std::string("'") + KOSTIBAL_ICON_TOOL + "' " + arguments + " 2>'" + errors + "'";
        const int status = std::system(command.c_str());
        Outcome outcome;
        // A shell that did not exit normally, or could not be started, leaves -1, which no test
        // expects.
        outcome.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const std::vector<uint8_t> bytes = ReadFileBytes(errors);
        outcome.Errors.assign(bytes.begin(), bytes.end());
        return outcome;
    }

private:
    std::filesystem::path folder_;
};

TEST_F(IconExportCommand, WritesThePngAndTheIcoItIsAskedFor) {
    const Outcome png = Run("'" + InFolder("icon.png") + "' 48");
    ASSERT_EQ(png.Code, 0) << png.Errors;
    EXPECT_EQ(png.Errors, "");
    EXPECT_EQ(DecodePng(ReadFileBytes(InFolder("icon.png"))), ScaleIcon(MakeGlobePixels(), 48));

    // With no sizes given, an .ico gets the four that the comparison below lists.
    const Outcome ico = Run("'" + InFolder("icon.ico") + "'");
    ASSERT_EQ(ico.Code, 0) << ico.Errors;
    EXPECT_EQ(ReadFileBytes(InFolder("icon.ico")), EncodeIco(MakeGlobePixels(), {16, 32, 48, 256}));
}

TEST_F(IconExportCommand, BadRequestsGetOneLineAndAFailingCode) {
    const struct {
        std::string Arguments;
        int Code;
        std::string Says;
    } cases[] = {
        {"", 2, "usage"},
        {"'" + InFolder("icon.bmp") + "' 32", 2, "must end in .png or .ico"},
        {"'" + InFolder("icon.png") + "'", 2, "exactly one size"},
        {"'" + InFolder("icon.png") + "' 16 32", 2, "exactly one size"},
        {"'" + InFolder("icon.png") + "' 0", 2, "not a size"},
        {"'" + InFolder("icon.png") + "' 12x", 2, "not a size"},
        {"'" + InFolder("icon.ico") + "' 16 300", 2, "not a size from 1 to 256"},
        {"'" + InFolder("missing/icon.png") + "' 16", 1, "cannot create"},
    };
    // Code 2 answers a malformed request, code 1 a well-formed one whose file cannot be created.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const Outcome outcome = Run(c.Arguments);
        EXPECT_EQ(outcome.Code, c.Code);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(outcome.Errors.rfind("kostibal_icon: ", 0), 0U) << outcome.Errors;
        EXPECT_NE(outcome.Errors.find(c.Says), std::string::npos) << outcome.Errors;
        EXPECT_EQ(std::count(outcome.Errors.begin(), outcome.Errors.end(), '\n'), 1)
            << outcome.Errors;
    }
    // The refused requests that named this file must not have left one behind.
    EXPECT_FALSE(std::filesystem::exists(InFolder("icon.png")));
}

}  // namespace
}  // namespace kostibal
