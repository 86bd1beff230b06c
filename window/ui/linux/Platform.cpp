// Linux desktops: Wayland natively in a Wayland session, else X11; errors go to the terminal.
#include <SDL3/SDL.h>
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

// SDL ends its wait for events by sending an event to a window of its own, from a second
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
    // Set before SDL starts and never taken back: SDL sets handlers of its own only around
    // single requests and puts back the one it found each time, and the last such error may
    // come as SDL closes its connections on quitting.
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
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER,
                waylandSession ? "wayland,x11" : (waylandReachable ? "x11,wayland" : "x11"));
    // SDL bypasses the compositor by default; a puzzle should not.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

const char* FallbackVideoDriver() {
    // SDL reads the driver from the environment under its own name and, for players used to
    // it, under SDL 2's.
    const auto set = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (set(SDL_HINT_VIDEO_DRIVER) || set("SDL_VIDEODRIVER") || !OnWayland() ||
        SDL_getenv("DISPLAY") == nullptr) {
        return nullptr;
    }
    return "x11";
}

// A window of the desktop keeps the size its form asks for, in the desktop's own units, and is
// drawn at the density of its display (Wayland's scaled outputs; X11 reports every window at
// 1x). SDL's Wayland driver draws a window through EGL alone, having no framebuffer of its own,
// so its windows are asked for with OpenGL from the start: SDL then loads EGL as it makes the
// window and, where EGL cannot be had, refuses the window, and the game goes on to X11, rather
// than make the window over for the renderer once it already stands.
uint64_t PlatformWindowFlags() {
    return SDL_WINDOW_HIGH_PIXEL_DENSITY | (OnWayland() ? SDL_WINDOW_OPENGL : 0);
}

// The desktop's loop sleeps in SDL_WaitEvent: the renderer is asked for vsync as it is made.
bool PlatformLoopAsksForVSync() { return false; }

// SDL sizes the window's pixels itself, at the density of its display.
void PlatformWindowCreated(SDL_Window*) {}

// SDL's Wayland driver gives a window of fixed size limits equal to its size, which keep it
// floating at that size on a tiling compositor such as sway, as X11's size hints do.
void PlatformWindowShown(SDL_Window*) {}

void GiveKeyboardFocus(SDL_Window* window) {
    const SDL_PropertiesID props = SDL_GetWindowProperties(window);
    auto* display = static_cast<Display*>(
        SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr));
    const auto xwindow =
        static_cast<Window>(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
    if (display == nullptr || xwindow == 0) {
        return;
    }
    // The server refuses the focus to a window not yet viewable, and the refusal would end the
    // game.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, xwindow, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return;
    }
    XSetInputFocus(display, xwindow, RevertToNone, CurrentTime);
    XFlush(display);
}

// X11 keeps nothing drawn in an unmapped window, and the software renderer the tests and many
// players use has nothing to compile: a frame drawn before mapping would only be drawn twice.
bool PlatformDrawsBeforeShowing() { return false; }

SDL_Window* SystemMessageBoxParent(SDL_Window* mainWindow) {
    // For a box of no window SDL tries its X11 box before zenity, and a Wayland session's
    // Xwayland would show it as an X11 window, drawn at 1x and enlarged by the compositor. For
    // the Wayland window SDL tries the box of each driver the video-driver hint names, X11's
    // after Wayland's, so the hint names the Wayland driver alone from here on: SDL reads it
    // again only for boxes.
    if (!OnWayland()) {
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "wayland");
    return mainWindow;
}

// A program started from a desktop launcher has its standard error in the session's journal.
void ReportFatalError(const std::string&, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

// The start-up benchmark traces SDL's, SDL_ttf's and fontconfig's calls themselves.
void MarkStartStep(const char*) {}

}  // namespace kostibal::ui
