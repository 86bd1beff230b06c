// Web pages: SDL's one video driver for the browser; errors go to the browser's console.
#include <SDL3/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "ui/Platform.h"

// Functions of the page's, declared here and written in JavaScript.
EM_JS(void, MarkOnTimeline, (const char* step),
      { performance.mark('kostibal:' + UTF8ToString(step)); });
// Asked of a canvas of its own, which nothing draws on, so that the game's canvas gets the
// context SDL asks for.
EM_JS(bool, PageHasWebGL, (), {
    return !!document.createElement('canvas').getContext('webgl');
});

namespace kostibal::ui {

void PreparePlatformVideo() {
    // The game's window is the page's canvas (SDL's default, named here as the page names it).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_CANVAS_SELECTOR, "#canvas");
    // The game takes no keys: SDL listens for them on the canvas alone, not on the whole page,
    // whose keys stay the browser's.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
}

// The one video driver there is.
const char* FallbackVideoDriver() { return nullptr; }

// The page sizes the canvas to the screen it is shown on: a resizable window follows the
// canvas's CSS size, with a backing store of that size times the screen's density, and the
// form's logical size maps the board onto it and pointer positions back into board pixels.
// Without WebGL (Firefox where it finds no GPU it trusts, headless among them) SDL draws with
// its software renderer, into a frame of the window's size in CSS pixels, which it puts at the
// top-left of the backing store: a store of the screen's density would show the board in a
// corner of the canvas. There the store is the CSS size, and the page scales it up pixel for
// pixel (the canvas's image-rendering).
uint64_t PlatformWindowFlags() {
    return SDL_WINDOW_RESIZABLE | (PageHasWebGL() ? SDL_WINDOW_HIGH_PIXEL_DENSITY : 0);
}

namespace {

// SDL sets the canvas's size on every resize of the page, which wipes what a canvas without
// WebGL shows even where the size stays as it was, and then tells of no change, as nothing
// changed: the window is drawn again. Registered after SDL's own, this comes after it.
EM_BOOL RedrawAfterResize(int, const EmscriptenUiEvent*, void* window) {
    SDL_Event exposed{};
    exposed.type = SDL_EVENT_WINDOW_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window));
    SDL_PushEvent(&exposed);
    return EM_FALSE;
}

}  // namespace

// The page lays the canvas out itself.
void PlatformWindowShown(SDL_Window* window) {
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE,
                                   RedrawAfterResize);
}

// The canvas is on the page from the start; there is no showing to draw ahead of.
bool PlatformDrawsBeforeShowing() { return false; }

// Standard error is the browser's console; the page shows the line too (see the page's
// printErr).
void ReportFatalError(const std::string&, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

void MarkStartStep(const char* step) { MarkOnTimeline(step); }

}  // namespace kostibal::ui
