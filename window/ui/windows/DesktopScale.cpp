// The Windows desktop's scale: the density of the monitor the window opens on, which Windows
// tells a program that declares itself aware of each monitor's density, as SDL does.
#include <SDL3/SDL.h>

#include <algorithm>

#include "ui/DesktopScale.h"

namespace kostibal::ui {

double QueryDesktopScale(std::string& warning) {
    warning.clear();
    // The window opens at its place on the primary display. SDL gives its density against
    // the 96 dpi at which Windows draws everything at its design size.
    const SDL_DisplayID display = SDL_GetPrimaryDisplay();
    const float scale = display != 0 ? SDL_GetDisplayContentScale(display) : 0.0f;
    if (!(scale > 0)) {
        return 1;
    }
    return std::max(1.0, static_cast<double>(scale));
}

// SDL keeps a window's size in pixels as it moves to a monitor of another density, where the
// board would then look larger or smaller than the desktop around it.
std::optional<double> WindowDesktopScale(SDL_Window* window) {
    const float scale = SDL_GetWindowDisplayScale(window);
    if (!(scale > 0)) {
        return std::nullopt;
    }
    return std::max(1.0, static_cast<double>(scale));
}

}  // namespace kostibal::ui
