// The window icon: a globe on a grey and white ground inside a red border.
#pragma once

#include "ui/Bitmap.h"

namespace kostibal {

// A 32 x 32 picture in the 16 standard colours.
ui::Bitmap MakeGlobeIcon();

}  // namespace kostibal
