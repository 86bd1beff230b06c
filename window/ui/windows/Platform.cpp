// Windows: SDL's own video driver, aware of each monitor's density; errors in a system box too.
#include <SDL.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "ui/Platform.h"

namespace kostibal::ui {

void PreparePlatformVideo() {
    // Aware of each monitor's density (as the manifest declares too), so that Windows does not
    // stretch a blurred bitmap. The layer scales the window itself, as on X11, rather than
    // SDL: SDL's software renderer keeps its picture at the size in points, which then fills
    // only the top-left of a window sized in pixels.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
}

// The one video driver there is.
const char* FallbackVideoDriver() { return nullptr; }

// A window of the desktop keeps the size its form asks for.
uint32_t PlatformWindowFlags() { return SDL_WINDOW_ALLOW_HIGHDPI; }

// Windows knows a fixed size from the window's style.
void PlatformWindowShown(SDL_Window*) {}

// Direct3D's first present compiles its shaders, under Wine some hundred milliseconds of them.
bool PlatformDrawsBeforeShowing() { return true; }

// The box stands on its own, as it always has: with an owner it would be modal to it.
SDL_Window* SystemMessageBoxParent(SDL_Window*) { return nullptr; }

// A program started from Explorer has no console: the box is what the player sees.
void ReportFatalError(const std::string& caption, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), message.c_str(), nullptr);
}

// With no debugger attached this costs a few microseconds; Wine logs the line with its time
// where WINEDEBUG asks for the debugger's output.
void MarkStartStep(const char* step) {
    OutputDebugStringA((std::string("kostibal:") + step + "\n").c_str());
}

}  // namespace kostibal::ui
