// Client rectangles laid on device pixels from their edges.
#include "DevicePixels.h"

#include <cmath>

namespace kostibal::ui {

namespace {

// A sixty-fourth of a device pixel past each rounded edge: enough that no renderer's own
// truncation falls back a whole pixel, too little to reach the centre of the next pixel, which
// is what decides coverage where renderers sample.
constexpr float Nudge = 1.0F / 64;

struct Scale {
    float X = 1;
    float Y = 1;
};

Scale ScaleOf(SDL_Renderer* renderer) {
    const SDL_FPoint s = DeviceScale(renderer);
    if (s.x <= 0 || s.y <= 0) {
        return Scale{};
    }
    return Scale{s.x, s.y};
}

float Edge(int at, float scale) { return std::round(static_cast<float>(at) * scale); }

}  // namespace

SDL_FPoint DeviceScale(SDL_Renderer* renderer) {
    SDL_FPoint scale{1, 1};
    if (!SDL_GetRenderScale(renderer, &scale.x, &scale.y)) {
        return SDL_FPoint{1, 1};
    }
    int logicalW = 0;
    int logicalH = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    SDL_FRect shown{};
    if (SDL_GetRenderLogicalPresentation(renderer, &logicalW, &logicalH, &mode) &&
        mode != SDL_LOGICAL_PRESENTATION_DISABLED && logicalW > 0 && logicalH > 0 &&
        SDL_GetRenderLogicalPresentationRect(renderer, &shown)) {
        scale.x *= shown.w / static_cast<float>(logicalW);
        scale.y *= shown.h / static_cast<float>(logicalH);
    }
    return scale;
}

SDL_FRect OnDevicePixels(SDL_Renderer* renderer, int x, int y, int w, int h) {
    const Scale s = ScaleOf(renderer);
    if (s.X == 1 && s.Y == 1) {
        return SDL_FRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                         static_cast<float>(h)};
    }
    const float left = Edge(x, s.X);
    const float top = Edge(y, s.Y);
    return SDL_FRect{(left + Nudge) / s.X, (top + Nudge) / s.Y,
                     (Edge(x + w, s.X) - left + Nudge) / s.X,
                     (Edge(y + h, s.Y) - top + Nudge) / s.Y};
}

SDL_FRect OnDevicePixels(SDL_Renderer* renderer, int x, int y, float deviceW, float deviceH) {
    const Scale s = ScaleOf(renderer);
    const float left = Edge(x, s.X);
    const float top = Edge(y, s.Y);
    if (s.X == 1 && s.Y == 1) {
        return SDL_FRect{left, top, deviceW, deviceH};
    }
    return SDL_FRect{(left + Nudge) / s.X, (top + Nudge) / s.Y, (deviceW + Nudge) / s.X,
                     (deviceH + Nudge) / s.Y};
}

void FillOnDevicePixels(SDL_Renderer* renderer, int x, int y, int w, int h) {
    const SDL_FRect rect = OnDevicePixels(renderer, x, y, w, h);
    SDL_RenderFillRect(renderer, &rect);
}

}  // namespace kostibal::ui
