// Where a rectangle of client pixels lands on a scaled renderer's device pixels.
#pragma once

#include <SDL3/SDL.h>

namespace kostibal::ui {

// Device pixels per client pixel along x and y: the logical presentation's scale times the
// renderer's own. SDL keeps the two apart and reports only the second as the render scale.
SDL_FPoint DeviceScale(SDL_Renderer* renderer);

// The rectangle to hand the renderer for the client rectangle x, y, w, h, so that its device
// edges are the client edges scaled and rounded. Renderers round the two ends of a rectangle
// differently (SDL's software one truncates its corner and its size apart); scaled from its
// edges, two rectangles that meet in client pixels meet in device pixels too, with neither a
// gap nor an overlap between them, at every fractional scale.
SDL_FRect OnDevicePixels(SDL_Renderer* renderer, int x, int y, int w, int h);
// The same for a picture of deviceW x deviceH device pixels with its top-left corner at the
// client point (x, y): copied pixel for pixel.
SDL_FRect OnDevicePixels(SDL_Renderer* renderer, int x, int y, float deviceW, float deviceH);
// Fills the client rectangle with the renderer's draw colour, on its device edges.
void FillOnDevicePixels(SDL_Renderer* renderer, int x, int y, int w, int h);

}  // namespace kostibal::ui
