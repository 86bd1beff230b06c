// The floor that the game's start-up is measured against: the least an SDL program does to show
// a window of the game's size with the game's renderer. It creates the window hidden, presents
// one frame of the board's background, shows the window and waits for events until it is
// closed. With --texture it also draws one texture (a yellow square where the game's stands),
// to show what a renderer's first texture costs by itself. With --game-draws it draws each kind
// of thing the game's first frame draws, once: the texture, a black bar filled as a panel is,
// and a label's kind of texture, blended and clipped to its box; so that what a renderer costs
// for the game's way of drawing shows apart from the game's own work.
//
// Built for the web it is the page's floor (bench/web/index.html): the window is the canvas,
// at the screen's density as the game's is, and after its one frame the program leaves the
// browser to idle. It marks the steps it shares with the game's start where the benchmarks
// read the game's own marks: the page's performance timeline, and on Windows the debugger's
// output, which Wine logs with the time.
#define SDL_MAIN_HANDLED
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include <cstdio>
#include <cstring>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

#if defined(__EMSCRIPTEN__)
EM_JS(void, MarkOnTimeline, (const char* step),
      { performance.mark('kostibal:' + UTF8ToString(step)); });
#endif

namespace {

void Mark(const char* step) {
#if defined(__EMSCRIPTEN__)
    MarkOnTimeline(step);
#elif defined(_WIN32)
    char line[64];
    std::snprintf(line, sizeof line, "kostibal:%s\n", step);
    OutputDebugStringA(line);
#else
    (void)step;
#endif
}

#if defined(__EMSCRIPTEN__)
// The page's canvas follows its CSS size, with a backing store at the screen's density.
constexpr SDL_WindowFlags WindowFlags = SDL_WINDOW_HIGH_PIXEL_DENSITY | SDL_WINDOW_RESIZABLE;
#else
constexpr SDL_WindowFlags WindowFlags = SDL_WINDOW_HIGH_PIXEL_DENSITY;
#endif

}  // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    Mark("main");
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    Mark("sdl-started");
    SDL_Window* window = SDL_CreateWindow("Bare", 408, 508, SDL_WINDOW_HIDDEN | WindowFlags);
    if (window) {
        SDL_SetWindowPosition(window, 227, 123);
    }
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, nullptr) : nullptr;
    if (renderer) {
        // Paced by the display where the renderer can be, as the game's is.
        SDL_SetRenderVSync(renderer, 1);
    }
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderLogicalPresentation(renderer, 408, 508, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    Mark("window");
    const bool gameDraws = argc > 1 && std::strcmp(argv[1], "--game-draws") == 0;
    SDL_Texture* texture = nullptr;
    SDL_Texture* text = nullptr;
    if (gameDraws || (argc > 1 && std::strcmp(argv[1], "--texture") == 0)) {
        SDL_Surface* square = SDL_CreateSurface(200, 200, SDL_PIXELFORMAT_XRGB8888);
        if (square) {
            SDL_FillSurfaceRect(square, nullptr, SDL_MapSurfaceRGB(square, 0xFF, 0xC3, 0x00));
            texture = SDL_CreateTextureFromSurface(renderer, square);
            SDL_DestroySurface(square);
        }
    }
    if (gameDraws) {
        // Dark ink fading out to the right, as a line of antialiased text has at its edges.
        SDL_Surface* line = SDL_CreateSurface(150, 13, SDL_PIXELFORMAT_ARGB8888);
        if (line) {
            for (int x = 0; x < line->w; ++x) {
                const SDL_Rect column{x, 0, 1, line->h};
                SDL_FillSurfaceRect(line, &column,
                                    SDL_MapSurfaceRGBA(line, 0, 0, 0, static_cast<Uint8>(255 - x)));
            }
            text = SDL_CreateTextureFromSurface(renderer, line);
            SDL_SetTextureBlendMode(text, SDL_BLENDMODE_BLEND);
            SDL_DestroySurface(line);
        }
    }
    const SDL_FRect where{104, 4, 200, 200};
    const SDL_FRect bar{0, 0, 4, 504};
    const SDL_Rect box{120, 424, 158, 13};
    const SDL_FRect boxArea{120, 424, 158, 13};
    const auto draw = [&] {
        SDL_SetRenderDrawColor(renderer, 0xD4, 0xD0, 0xC8, 0xFF);
        SDL_RenderClear(renderer);
        if (texture) {
            SDL_RenderTexture(renderer, texture, nullptr, &where);
        }
        if (text) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0xFF);
            SDL_RenderFillRect(renderer, &bar);
            SDL_SetRenderClipRect(renderer, &box);
            SDL_RenderTexture(renderer, text, nullptr, &boxArea);
            SDL_SetRenderClipRect(renderer, nullptr);
        }
        SDL_RenderPresent(renderer);
    };
    draw();
    SDL_ShowWindow(window);
    Mark("presented");
#if defined(__EMSCRIPTEN__)
    // The browser shows the frame once this returns, and idles from then on.
    return 0;
#endif
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_EVENT_QUIT) {
        // A shown window is drawn again whenever it is exposed, as the game's is.
        if (event.type == SDL_EVENT_WINDOW_EXPOSED) {
            draw();
        }
    }
    if (texture) {
        SDL_DestroyTexture(texture);
    }
    if (text) {
        SDL_DestroyTexture(text);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
