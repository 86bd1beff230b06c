// The game's pictures as PNG files: the README's screenshot is written and read back through it,
// and grim's pictures of the Wayland desktop are read through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Screenshot.h"

namespace kostibal::e2e {

// Writes picture to path as a PNG; throws std::runtime_error when that fails.
void WritePicturePng(const std::string& path, const Screenshot& picture);
// The picture in the PNG at path; throws std::runtime_error when it cannot be read.
Screenshot ReadPicturePng(const std::string& path);
// The picture in a PNG file's bytes; throws std::runtime_error when they are no PNG.
Screenshot DecodePicturePng(const std::vector<uint8_t>& bytes);

// The start board once the game has drawn it and holds still: the same picture twice in a row.
// Throws std::runtime_error, with what is wrong, when it does not come.
class GameSession;
Screenshot WaitForStillStartBoard(GameSession& game);

}  // namespace kostibal::e2e
