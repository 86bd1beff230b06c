// The whole-number scale of a desktop that SDL does not scale itself (X11), from the settings
// such desktops publish.
#pragma once

#include <optional>
#include <string>

namespace kostibal::ui {

// The largest scale taken seriously; beyond it a setting is a mistake, not a screen.
inline constexpr int MaximumDesktopScale = 8;

// GDK_SCALE when it is a whole number, else Xft.dpi divided by 96 and rounded down, never less
// than 1. A setting that is not a number, not positive, or larger than the maximum is passed
// over, and warning says so in one line; otherwise warning is left empty.
int ChooseDesktopScale(const std::optional<std::string>& gdkScale,
                       const std::optional<std::string>& xftDpi, std::string& warning);

// The scale of the desktop the windows appear on: the X11 session's where the video driver is
// X11, 1 everywhere else (SDL scales windows there itself).
int QueryDesktopScale(std::string& warning);

}  // namespace kostibal::ui
