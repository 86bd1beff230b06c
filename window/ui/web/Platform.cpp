// Web pages: SDL's one video driver for the browser; errors go to the browser's console.
#include <SDL3/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ui/Platform.h"

// A function of the page's, declared here and written in JavaScript.
EM_JS(void, MarkOnTimeline, (const char* step),
      { performance.mark('kostibal:' + UTF8ToString(step)); });

namespace kostibal::ui {

namespace {

// The page's canvas, which the game's window is.
constexpr const char* Canvas = "#canvas";

}  // namespace

void PreparePlatformVideo() {
    // The game's window is the page's canvas (SDL's default, named here as the page names it).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_CANVAS_SELECTOR, Canvas);
    // The game takes no keys: SDL listens for them on the canvas alone, not on the whole page,
    // whose keys stay the browser's.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, Canvas);
}

// The one video driver there is.
const char* FallbackVideoDriver() { return nullptr; }

// The page sizes the canvas to the screen it is shown on, in whole CSS pixels, and a resizable
// window follows the canvas's CSS size; the form's logical size maps the board onto the window
// and pointer positions back into board pixels. The window is asked for with OpenGL from the
// start, as SDL's WebGL renderer needs it: SDL would otherwise make the window over for the
// renderer, and set the canvas back to its CSS size as it does.
uint64_t PlatformWindowFlags() { return SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL; }

namespace {

// Where the page has WebGL the board is drawn at the screen's density: the window is made the
// canvas's size in device pixels, whole ones, cut down as the browser lays the canvas on them,
// so that the backing store is the screen's own pixels. SDL's own high density would round
// the CSS size times the density to the nearest pixel instead, a pixel more than the browser
// shows where the product ends in a half or more, and the browser would squeeze the store into
// the canvas, dropping a column or row of the board.
// Without WebGL (Firefox where it finds no GPU it trusts, headless among them) SDL draws with
// its software renderer, whose every frame is copied into the canvas by script: there the
// store stays the CSS size, a ninth of the pixels on a phone, and the page scales it up pixel
// for pixel (the canvas's image-rendering).
bool drawsAtDensity = false;

// Whether the window's renderer draws through WebGL: where the page has none SDL falls back to
// its software renderer. The renderer knows, where a context asked of a canvas of our own would
// cost a phone's first frame some milliseconds.
bool DrawnThroughWebGL(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    const char* name = renderer != nullptr ? SDL_GetRendererName(renderer) : nullptr;
    return name != nullptr && std::strcmp(name, SDL_SOFTWARE_RENDERER) != 0;
}

// The window's size as SDL made it, from the canvas's CSS size, which a window drawn without
// WebGL keeps.
int madeWidth = 0;
int madeHeight = 0;

// Setting a canvas's size makes its store anew, WebGL's included, even at the size it has
// (some 9 ms of a phone's first frame): a store already of the size is left as it is.
void SizeCanvas(SDL_Window* window, int width, int height) {
    int storeWidth = 0;
    int storeHeight = 0;
    if (emscripten_get_canvas_element_size(Canvas, &storeWidth, &storeHeight) ==
            EMSCRIPTEN_RESULT_SUCCESS &&
        storeWidth == width && storeHeight == height) {
        return;
    }
    SDL_SetWindowSize(window, width, height);
}

void FitToDevicePixels(SDL_Window* window) {
    double width = 0;
    double height = 0;
    if (!drawsAtDensity ||
        emscripten_get_element_css_size(Canvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    const double density = emscripten_get_device_pixel_ratio();
    SizeCanvas(window, std::max(1, static_cast<int>(std::floor(width * density))),
               std::max(1, static_cast<int>(std::floor(height * density))));
}

// SDL sets the canvas's size to its CSS size on every resize of the page, which wipes what the
// canvas shows even where the size stays as it was, and then tells of no change, as nothing
// changed: the window is fitted to the device pixels again and drawn again. Registered after
// SDL's own, this comes after it.
EM_BOOL RedrawAfterResize(int, const EmscriptenUiEvent*, void* data) {
    auto* window = static_cast<SDL_Window*>(data);
    FitToDevicePixels(window);
    SDL_Event exposed{};
    exposed.type = SDL_EVENT_WINDOW_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&exposed);
    return EM_FALSE;
}

}  // namespace

// Fitted before the renderer is made, which makes its WebGL store at the canvas's size: fitted
// after, the store would be made twice. Nearly every page has WebGL; one without gets the size
// SDL gave back once its renderer is known.
void PlatformWindowCreated(SDL_Window* window) {
    SDL_GetWindowSize(window, &madeWidth, &madeHeight);
    drawsAtDensity = true;
    FitToDevicePixels(window);
}

// The page lays the canvas out itself.
void PlatformWindowShown(SDL_Window* window) {
    drawsAtDensity = DrawnThroughWebGL(window);
    if (drawsAtDensity) {
        FitToDevicePixels(window);
    } else if (madeWidth > 0 && madeHeight > 0) {
        SizeCanvas(window, madeWidth, madeHeight);
    }
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE,
                                   RedrawAfterResize);
}

// SDL 3 gives a page's renderer vsync, the page's animation frames, only once it has seen the
// page's loop run: asked as the renderer is made, it would stand in for vsync by holding each
// present to the display's rate itself, a wait that a page with its one thread can only spin
// through, up to a frame at every present. The loop asks once it runs (Application.cpp).
bool PlatformLoopAsksForVSync() { return true; }

// The canvas is on the page from the start; there is no showing to draw ahead of.
bool PlatformDrawsBeforeShowing() { return false; }

// Standard error is the browser's console; the page shows the line too (see the page's
// printErr).
void ReportFatalError(const std::string&, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

void MarkStartStep(const char* step) { MarkOnTimeline(step); }

}  // namespace kostibal::ui
