// The globe as a Windows icon file (.ico): one 32 x 32 image in its 16 colours, fully opaque.
#pragma once

#include <cstdint>
#include <vector>

#include "GlobePixels.h"

namespace kostibal {

// The bytes of an .ico file holding pixels as a 4-bit palette image with an empty mask.
std::vector<uint8_t> EncodeIco(const GlobePixels& pixels);

}  // namespace kostibal
