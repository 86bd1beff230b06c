// A page's density is the browser's: the canvas's backing store follows devicePixelRatio, so
// there is no scale of the layer's own to add.
#include "ui/DesktopScale.h"

namespace kostibal::ui {

double QueryDesktopScale(std::string& warning) {
    warning.clear();
    return 1;
}

std::optional<double> WindowDesktopScale(SDL_Window*) { return std::nullopt; }

}  // namespace kostibal::ui
