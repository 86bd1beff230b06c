// Windows: SDL's own video driver with display scaling; errors in a system message box too.
#include <SDL.h>

#include <cstdio>

#include "ui/Platform.h"

namespace kostibal::ui {

void PreparePlatformVideo() {
    // The manifest declares the program aware of each monitor's density, so Windows does not
    // stretch a blurred bitmap; SDL then sizes the window in points and the form's logical
    // size scales the picture up whole.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
}

// A window of the desktop keeps the size its form asks for.
uint32_t PlatformWindowFlags() { return 0; }

// Windows knows a fixed size from the window's style.
void PlatformWindowShown(SDL_Window*) {}

// The box stands on its own, as it always has: with an owner it would be modal to it.
SDL_Window* SystemMessageBoxParent(SDL_Window*) { return nullptr; }

// A program started from Explorer has no console: the box is what the player sees.
void ReportFatalError(const std::string& caption, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), message.c_str(), nullptr);
}

}  // namespace kostibal::ui
