// The Windows desktop's scale is applied by SDL: a DPI-aware window is sized from its
// monitor's density, so there is no scale of the layer's own to add.
#include "ui/DesktopScale.h"

namespace kostibal::ui {

double QueryDesktopScale(std::string& warning) {
    warning.clear();
    return 1;
}

}  // namespace kostibal::ui
