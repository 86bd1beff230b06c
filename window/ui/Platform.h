// The little that differs between the desktops the layer runs on. Each platform implements it
// in its own folder: linux/Platform.cpp, windows/Platform.cpp, web/Platform.cpp.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace kostibal::ui {

// Sets SDL's hints for this platform's video drivers and display scaling; called once before
// SDL's video starts.
void PreparePlatformVideo();

// The video driver to start instead when no window can be made on the current one, or nullptr
// where there is none to try: a native window may fail where the compositor lacks what SDL
// needs, and the X server beside it may still show one. Never one the player did not leave to
// the program (SDL_VIDEO_DRIVER, or SDL 2's SDL_VIDEODRIVER, which SDL still reads).
const char* FallbackVideoDriver();

// SDL window flags (SDL_WindowFlags) this platform's windows are created with besides hidden:
// high density where the platform's renderer can draw at it, and whatever else it needs.
uint64_t PlatformWindowFlags();

// Called once a window has been made, before its renderer is: sizes what the renderer is made
// for where the platform sizes the window's pixels itself.
void PlatformWindowCreated(SDL_Window* window);

// Called once a window has been shown and before its first frame is drawn: tells the desktop
// what SDL does not pass on by itself.
void PlatformWindowShown(SDL_Window* window);

// Hands the keyboard to a shown window, where the platform lets a program do so: without a
// window manager nobody else would, and SDL only asks the window manager. Where the platform
// cannot be asked, as on Wayland, the window manager gives a new window the focus itself.
void GiveKeyboardFocus(SDL_Window* window);

// True where the platform's loop asks the renderer for vsync itself once it runs (a page's,
// whose loop SDL must have seen run first), rather than as the renderer is made.
bool PlatformLoopAsksForVSync();

// True where the first frame is best drawn once before the window is shown: a renderer that
// pays for its first drawing at its first present (Direct3D compiles its shaders then) would
// otherwise leave the shown window empty meanwhile. The window is drawn again once shown.
bool PlatformDrawsBeforeShowing();

// The window that SDL's message box is shown for, given the main window (nullptr where there is
// none yet), or nullptr for a box of its own: SDL picks the kinds of box it tries by it. The
// desktops' only: the web has a box of its own.
SDL_Window* SystemMessageBoxParent(SDL_Window* mainWindow);

// Marks a step of the start (step is a short name: "sdl-started", "faces", "presented") where
// the benchmarks read it: the page's performance timeline on the web, the debugger's output on
// Windows, which Wine logs with the time. Linux's benchmark traces the libraries' calls
// instead, and there it does nothing. A step made more than once ends at its last mark.
void MarkStartStep(const char* step);

// Tells the player that the program cannot go on: message as one line on standard error and,
// where a player may have no terminal to read it on, in a system message box titled caption
// as well. Needs no running SDL video.
void ReportFatalError(const std::string& caption, const std::string& message);

}  // namespace kostibal::ui
