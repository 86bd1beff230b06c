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
#include <SDL.h>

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
constexpr Uint32 WindowFlags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
#else
constexpr Uint32 WindowFlags = SDL_WINDOW_ALLOW_HIGHDPI;
#endif

}  // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    Mark("main");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    Mark("sdl-started");
    SDL_Window* window =
        SDL_CreateWindow("Bare", 227, 123, 408, 508, SDL_WINDOW_HIDDEN | WindowFlags);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer) {
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, 408, 508);
    Mark("window");
    const bool gameDraws = argc > 1 && std::strcmp(argv[1], "--game-draws") == 0;
    SDL_Texture* texture = nullptr;
    SDL_Texture* text = nullptr;
    if (gameDraws || (argc > 1 && std::strcmp(argv[1], "--texture") == 0)) {
        SDL_Surface* square =
            SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_RGB888);
        if (square) {
            SDL_FillRect(square, nullptr, SDL_MapRGB(square->format, 0xFF, 0xC3, 0x00));
            texture = SDL_CreateTextureFromSurface(renderer, square);
            SDL_FreeSurface(square);
        }
    }
    if (gameDraws) {
        // Dark ink fading out to the right, as a line of antialiased text has at its edges.
        SDL_Surface* line =
            SDL_CreateRGBSurfaceWithFormat(0, 150, 13, 32, SDL_PIXELFORMAT_ARGB8888);
        if (line) {
            for (int x = 0; x < line->w; ++x) {
                const SDL_Rect column{x, 0, 1, line->h};
                SDL_FillRect(line, &column, SDL_MapRGBA(line->format, 0, 0, 0, 255 - x));
            }
            text = SDL_CreateTextureFromSurface(renderer, line);
            SDL_SetTextureBlendMode(text, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(line);
        }
    }
    const SDL_Rect where{104, 4, 200, 200};
    const SDL_Rect bar{0, 0, 4, 504};
    const SDL_Rect box{120, 424, 158, 13};
    const auto draw = [&] {
        SDL_SetRenderDrawColor(renderer, 0xD4, 0xD0, 0xC8, 0xFF);
        SDL_RenderClear(renderer);
        if (texture) {
            SDL_RenderCopy(renderer, texture, nullptr, &where);
        }
        if (text) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0xFF);
            SDL_RenderFillRect(renderer, &bar);
            SDL_RenderSetClipRect(renderer, &box);
            SDL_RenderCopy(renderer, text, nullptr, &box);
            SDL_RenderSetClipRect(renderer, nullptr);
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
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        // A shown window is drawn again whenever it is exposed, as the game's is.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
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
