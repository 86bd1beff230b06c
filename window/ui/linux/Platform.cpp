// Linux desktops: X11, and Wayland where a compositor can be reached; errors go to the terminal.
#include <SDL.h>

#include <cstdio>

#include "ui/Platform.h"

namespace kostibal::ui {

void PreparePlatformVideo() {
    // Only drivers that show a window on a desktop: with none reachable SDL would otherwise
    // fall back to an invisible one and run unseen. SDL_VIDEODRIVER still overrides this.
    // Wayland is only asked where its socket can be found at all; without XDG_RUNTIME_DIR its
    // client library prints a complaint of its own before failing.
    const char* runtimeDir = SDL_getenv("XDG_RUNTIME_DIR");
    const char* waylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
    const bool waylandReachable = (runtimeDir != nullptr && *runtimeDir != '\0') ||
                                  (waylandDisplay != nullptr && waylandDisplay[0] == '/');
    SDL_SetHint(SDL_HINT_VIDEODRIVER, waylandReachable ? "x11,wayland" : "x11");
    // SDL bypasses the compositor by default; a puzzle should not.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

// A window of the desktop keeps the size its form asks for.
uint32_t PlatformWindowFlags() { return 0; }

// A program started from a desktop launcher has its standard error in the session's journal.
void ReportFatalError(const std::string&, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace kostibal::ui
