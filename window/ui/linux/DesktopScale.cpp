// The X11 session's scale: GDK_SCALE, else Xft.dpi from the X server's resource database.
#include <SDL3/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>

#include "ui/DesktopScale.h"
#include "ui/desktop/DesktopScale.h"

namespace kostibal::ui {

namespace {

// Xft.dpi as the desktop loaded it into the server (xrdb), or nothing.
std::optional<std::string> XftDpi() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> dpi;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 &&
                value.addr != nullptr) {
                dpi = std::string(value.addr, strnlen(value.addr, value.size));
            }
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return dpi;
}

}  // namespace

// SDL's X11 driver reports a content scale of its own (SDL_GetDisplayContentScale), yet it is not
// the one taken here: it reads SDL_VIDEO_X11_SCALING_FACTOR first, then Xft.dpi cut to a whole
// number of dots and without a floor (72 dpi is 0.75), then the XSETTINGS, and GDK_SCALE only
// where none of them is set, once per process; a bad setting passes silently. Players' desktops
// that set GDK_SCALE over an Xft.dpi of 96 would then get the board at 1. SDL leaves every X11
// window at the size asked for in pixels all the same, so the rule and the sizing stay the layer's.
double QueryDesktopScale(std::string& warning) {
    warning.clear();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return 1;
    }
    const char* gdk = std::getenv("GDK_SCALE");
    const std::optional<std::string> gdkScale =
        gdk != nullptr ? std::optional<std::string>(gdk) : std::nullopt;
    // A usable GDK_SCALE makes asking the server unnecessary.
    if (gdkScale) {
        std::string gdkProblem;
        const double scale = ChooseDesktopScale(gdkScale, std::nullopt, gdkProblem);
        if (gdkProblem.empty()) {
            return scale;
        }
    }
    return ChooseDesktopScale(gdkScale, XftDpi(), warning);
}

std::optional<double> WindowDesktopScale(SDL_Window*) { return std::nullopt; }

}  // namespace kostibal::ui
