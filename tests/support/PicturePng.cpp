// Between the harness's RGB pictures and the PNG files of png_file.
#include "PicturePng.h"

#include <stdexcept>

#include "BoardPicture.h"
#include "GameSession.h"
#include "PngFile.h"

namespace kostibal::e2e {

// Copies pictures pixel by pixel between Screenshot and the RGB image that the PNG coder takes,
// three bytes each in the order red, green, blue. Reading from a path and from memory share one
// decoder, and the last function waits on a running game for its start board.
void WritePicturePng(const std::string& path, const Screenshot& picture) {
    RgbImage image(picture.Width(), picture.Height());
    for (int32_t y = 0; y < picture.Height(); ++y) {
        for (int32_t x = 0; x < picture.Width(); ++x) {
            const Rgb colour = picture.At(x, y);
            uint8_t* rgb = image.At(x, y);
            rgb[0] = colour.R;
            rgb[1] = colour.G;
            rgb[2] = colour.B;
        }
    }
    WriteFileBytes(path, EncodePng(image));
}

Screenshot ReadPicturePng(const std::string& path) { return DecodePicturePng(ReadFileBytes(path)); }

Screenshot DecodePicturePng(const std::vector<uint8_t>& bytes) {
    const RgbImage image = DecodePng(bytes);
    Screenshot picture(image.Width, image.Height);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const uint8_t* rgb = image.At(x, y);
            picture.Set(x, y, {rgb[0], rgb[1], rgb[2]});
        }
    }
    return picture;
}

Screenshot WaitForStillStartBoard(GameSession& game) {
    // HoldingStill remembers pictures, so each wait builds a new one.
    const std::string complaint = game.WaitUntil(HoldingStill(
        [](const std::string&, const Screenshot& picture) { return CheckStartBoard(picture); }));
    if (!complaint.empty()) {
        throw std::runtime_error("the start board never appeared: " + complaint);
    }
    // An empty complaint means the check has passed on a picture, so there is one to copy here.
    return *game.LastPicture();
}

}  // namespace kostibal::e2e
