// Windows: SDL's own video driver, aware of each monitor's density; errors in a system box too.
#include <SDL3/SDL.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "ui/Platform.h"

namespace kostibal::ui {

// SDL declares the program aware of each monitor's density as its video starts (as the
// manifest declares too), so that Windows does not stretch a blurred bitmap; SDL has no hint
// left to ask for it. Window sizes are then in the monitor's own pixels, and the layer scales
// the window itself, as on X11.
void PreparePlatformVideo() {}

// The one video driver there is.
const char* FallbackVideoDriver() { return nullptr; }

// A window of the desktop keeps the size its form asks for. On Windows SDL sizes every window in
// device pixels, so the window's pixels are its size whether or not it asks for high density.
uint64_t PlatformWindowFlags() { return SDL_WINDOW_HIGH_PIXEL_DENSITY; }

// The desktop's loop sleeps in SDL_WaitEvent: the renderer is asked for vsync as it is made.
bool PlatformLoopAsksForVSync() { return false; }

// SDL sizes the window's pixels itself.
void PlatformWindowCreated(SDL_Window*) {}

// Windows knows a fixed size from the window's style.
void PlatformWindowShown(SDL_Window*) {}

// SDL_RaiseWindow, called before this, brings the window to the foreground, and Windows hands
// the keyboard to the foreground window of the program it lets come forward.
void GiveKeyboardFocus(SDL_Window*) {}

// SDL is built with the software renderer alone (tools/third-party/build-windows-libs), which
// draws into the window's own bitmap and has nothing to compile at its first present: a frame
// drawn before showing would only be drawn twice.
bool PlatformDrawsBeforeShowing() { return false; }

// The box stands on its own, as it always has: with an owner it would be modal to it.
SDL_Window* SystemMessageBoxParent(SDL_Window*) { return nullptr; }

// A program started from Explorer has no console: the box is what the player sees.
void ReportFatalError(const std::string& caption, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    // Without running video SDL tries only the boxes of the drivers the player's driver setting
    // names, and a driver it does not know would leave the player no box at all; Windows' box
    // needs no video driver, and the game ends once it is closed.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "windows", SDL_HINT_OVERRIDE);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), message.c_str(), nullptr);
}

// With no debugger attached this costs a few microseconds; Wine logs the line with its time
// where WINEDEBUG asks for the debugger's output.
void MarkStartStep(const char* step) {
    OutputDebugStringA((std::string("kostibal:") + step + "\n").c_str());
}

}  // namespace kostibal::ui
