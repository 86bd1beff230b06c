// A flat coloured rectangle with no bevel and no caption.
#pragma once

#include "Control.h"

namespace kostibal::ui {

// Fills its bounds with one colour.
class Panel : public Control {
public:
    Panel(Bounds bounds, Color color) : Control(bounds), color_(color) {}

    void Paint(SDL_Renderer* renderer) override {
        const Bounds b = GetBounds();
        const SDL_Rect rect{b.X, b.Y, b.W, b.H};
        SDL_SetRenderDrawColor(renderer, color_.R, color_.G, color_.B, 255);
        SDL_RenderFillRect(renderer, &rect);
    }

private:
    Color color_;
};

}  // namespace kostibal::ui
