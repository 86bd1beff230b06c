// Linux desktops: Wayland natively in a Wayland session, else X11; errors go to the terminal.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <cstring>

#include "ui/Platform.h"

namespace kostibal::ui {

namespace {

bool OnWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

XErrorHandler handlerBefore = nullptr;

// SDL 2 ends its wait for events by sending an event to a window of its own, from a second
// connection, whenever the wait queues one; it does so for the game's own box too, on the click
// that closes it, and for the main window as the game ends. On a busy X server that event can be
// handled after the window is gone, and Xlib's handler would end the game for it, with status 1
// even at a clean end. Nobody was left to wake: the error is dropped. Every other error goes on
// to Xlib's handler, which ends the game.
int DropSendsToGoneWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return handlerBefore(display, error);
}

}  // namespace

void PreparePlatformVideo() {
    // Set before SDL starts: SDL's own handler calls the one it found, and SDL puts that one
    // back as it quits, before it closes the connection on which the last such error may come.
    if (handlerBefore == nullptr) {
        handlerBefore = XSetErrorHandler(DropSendsToGoneWindows);
    }
    // Only drivers that show a window on a desktop: with none reachable SDL would otherwise
    // fall back to an invisible one and run unseen. SDL_VIDEODRIVER still overrides this.
    // A Wayland session (WAYLAND_DISPLAY set) gets a native window, drawn at the output's own
    // density; where its compositor cannot be reached SDL goes on to X11, Xwayland's or any
    // other. Elsewhere X11 comes first, and Wayland is only asked where its socket can be found
    // at all: without XDG_RUNTIME_DIR its client library prints a complaint of its own before
    // failing.
    const char* runtimeDir = SDL_getenv("XDG_RUNTIME_DIR");
    const char* waylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
    const bool haveRuntimeDir = runtimeDir != nullptr && *runtimeDir != '\0';
    const bool waylandSession = waylandDisplay != nullptr && *waylandDisplay != '\0' &&
                                (haveRuntimeDir || waylandDisplay[0] == '/');
    const bool waylandReachable = haveRuntimeDir || waylandSession;
    SDL_SetHint(SDL_HINT_VIDEODRIVER,
                waylandSession ? "wayland,x11" : (waylandReachable ? "x11,wayland" : "x11"));
    // SDL bypasses the compositor by default; a puzzle should not.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // sdl2-compat, SDL 2 over SDL 3, shows an SDL 2 program a Wayland output as if at 1x by
    // default: the window is as many device pixels as the form has client pixels, and the
    // compositor shrinks it on a scaled output. The form draws at any density, so it asks for
    // the output's scale. The compat layer sets its default as SDL starts, over any hint set
    // before; only the environment comes before it, and a player's own value there stays. SDL 2
    // itself reads no such name.
    SDL_setenv("SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY", "0", 0);
}

const char* FallbackVideoDriver() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((asked != nullptr && *asked != '\0') || !OnWayland() || SDL_getenv("DISPLAY") == nullptr) {
        return nullptr;
    }
    return "x11";
}

// A window of the desktop keeps the size its form asks for. SDL2's Wayland driver draws a window
// through EGL alone, having no framebuffer of its own, so its windows are asked for with OpenGL
// from the start, as SDL 2.26 did for every one of them: SDL then loads EGL as it makes the
// window and, where EGL cannot be had, refuses the window, and the game goes on to X11. Left to
// the renderer, SDL 2.32 would make the window over for OpenGL, fail to load EGL with the old
// window already gone, and crash putting it back.
uint32_t PlatformWindowFlags() {
    return SDL_WINDOW_ALLOW_HIGHDPI | (OnWayland() ? SDL_WINDOW_OPENGL : 0);
}

void PlatformWindowShown(SDL_Window* window) {
    // SDL's Wayland driver gives a window of fixed size no limits (SDL 2.26), and a tiling
    // compositor such as sway then tiles it and the board is stretched; limits equal to its
    // size keep it floating at its own size, as X11's size hints do. SDL passes limits on only
    // once the window is shown, and the compositor reads them when the first frame maps it.
    if (!OnWayland()) {
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_SetWindowMinimumSize(window, width, height);
    SDL_SetWindowMaximumSize(window, width, height);
}

// X11 keeps nothing drawn in an unmapped window, and the software renderer the tests and many
// players use has nothing to compile: a frame drawn before mapping would only be drawn twice.
bool PlatformDrawsBeforeShowing() { return false; }

SDL_Window* SystemMessageBoxParent(SDL_Window* mainWindow) {
    // For a box of no window SDL tries its X11 box before zenity, and a Wayland session's
    // Xwayland would show it as an X11 window, drawn at 1x and enlarged by the compositor. For
    // the Wayland window SDL 2 tries only the Wayland driver's box; SDL 3 (under sdl2-compat)
    // tries the box of each driver the video-driver hint names, X11's after Wayland's, so the
    // hint names the Wayland driver alone from here on: SDL reads it again only for boxes.
    if (!OnWayland()) {
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    return mainWindow;
}

// A program started from a desktop launcher has its standard error in the session's journal.
void ReportFatalError(const std::string&, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

// The start-up benchmark traces SDL's, SDL_ttf's and fontconfig's calls themselves.
void MarkStartStep(const char*) {}

}  // namespace kostibal::ui
