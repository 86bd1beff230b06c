// The rule that turns the settings a desktop publishes (GDK_SCALE, Xft.dpi) into one scale.
#pragma once

#include <optional>
#include <string>

namespace kostibal::ui {

// The largest scale taken seriously; beyond it a setting is a mistake, not a screen.
inline constexpr int MaximumDesktopScale = 8;

// GDK_SCALE when it is a whole number, else Xft.dpi divided by 96, fractions kept (120 dpi is
// 1.25), never less than 1. A setting that is not a number, not positive, or larger than the
// maximum is passed over, and warning says so in one line; otherwise warning is left empty.
double ChooseDesktopScale(const std::optional<std::string>& gdkScale,
                          const std::optional<std::string>& xftDpi, std::string& warning);

}  // namespace kostibal::ui
