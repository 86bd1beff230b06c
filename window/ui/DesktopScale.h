// The scale that the layer applies to its windows where the platform does not scale them
// itself; each platform's DesktopScale.cpp answers it.
#pragma once

#include <optional>
#include <string>

struct SDL_Window;

namespace kostibal::ui {

// The scale of the desktop the windows appear on, fractions included: the X11 session's where
// the video driver is X11, the monitor's density on Windows, 1 elsewhere (the compositor or the
// browser scales windows there itself). When a setting of the desktop's had to be passed over, warning says why in one
// line; else it is left empty.
double QueryDesktopScale(std::string& warning);

// The scale the layer now applies to window, asked once SDL has told that the window's display
// scale changed (it moved to a monitor of another density), or nothing where the layer's scale
// does not follow the window: X11's is the session's own, and the compositor or the browser
// follows a move itself.
std::optional<double> WindowDesktopScale(SDL_Window* window);

}  // namespace kostibal::ui
