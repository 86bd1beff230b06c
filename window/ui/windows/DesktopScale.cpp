// The Windows desktop's scale: the density of the monitor the window opens on, which Windows
// tells a program that declares itself aware of each monitor's density.
#include <SDL.h>

#include <algorithm>

#include "ui/DesktopScale.h"

namespace kostibal::ui {

namespace {

// The density at which Windows draws everything at its design size.
constexpr float DesignDpi = 96;

}  // namespace

double QueryDesktopScale(std::string& warning) {
    warning.clear();
    float dpi = 0;
    // The window opens at its place on the first display.
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0 || !(dpi > 0)) {
        return 1;
    }
    return std::max(1.0, static_cast<double>(dpi / DesignDpi));
}

}  // namespace kostibal::ui
