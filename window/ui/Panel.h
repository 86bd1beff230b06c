// A flat coloured rectangle with no bevel and no caption.
#pragma once

#include "Control.h"
#include "DevicePixels.h"

namespace kostibal::ui {

// Fills its bounds with one colour.
class Panel : public Control {
public:
    Panel(Bounds bounds, Color color) : Control(bounds), color_(color) {}

    void Paint(SDL_Renderer* renderer) override {
        const Bounds b = GetBounds();
        SDL_SetRenderDrawColor(renderer, color_.R, color_.G, color_.B, 255);
        FillOnDevicePixels(renderer, b.X, b.Y, b.W, b.H);
    }

private:
    Color color_;
};

}  // namespace kostibal::ui
