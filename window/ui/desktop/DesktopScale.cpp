// The rule that turns a desktop's published settings into one scale.
#include "ui/desktop/DesktopScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace kostibal::ui {

namespace {

// The whole text as a number, or nothing.
template <typename Number>
std::optional<Number> Parse(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Reading stops at the first character that does not fit, so "1.5" read as an int stops at the
    // point and is refused rather than taken as 1.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

double ChooseDesktopScale(const std::optional<std::string>& gdkScale,
                          const std::optional<std::string>& xftDpi, std::string& warning) {
    // Cleared first, because the test further down takes a filled warning to be about GDK_SCALE
    // and keeps it.
    warning.clear();
    if (gdkScale && !gdkScale->empty()) {
        const std::optional<int> scale = Parse<int>(*gdkScale);
        if (scale && *scale >= 1 && *scale <= MaximumDesktopScale) {
            return *scale;
        }
        // A bad GDK_SCALE does not end the search: "1.5" beside 120 dpi gives this warning and a
        // scale of 1.25.
        warning = "GDK_SCALE=\"" + *gdkScale + "\" is not a whole number from 1 to " +
                  std::to_string(MaximumDesktopScale) + "; ignored";
    }
    if (xftDpi && !xftDpi->empty()) {
        const std::optional<double> dpi = Parse<double>(*xftDpi);
        if (dpi && std::isfinite(*dpi) && *dpi > 0 && *dpi <= 96.0 * MaximumDesktopScale) {
            // 72 dpi would give 0.75 and is raised to 1; 768 dpi gives the maximum, 8.
            return std::max(1.0, *dpi / 96.0);
        }
        if (warning.empty()) {
            warning = "Xft.dpi \"" + *xftDpi + "\" is not a resolution from 1 to " +
                      std::to_string(96 * MaximumDesktopScale) + " dpi; ignored";
        }
    }
    return 1;
}

}  // namespace kostibal::ui
