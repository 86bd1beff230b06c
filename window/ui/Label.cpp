// Text drawing: rendered once to a texture, then copied into the clipped box at every paint.
#include "Label.h"

#include "DevicePixels.h"

namespace kostibal::ui {

void Label::Paint(SDL_Renderer* renderer) {
    const Bounds b = GetBounds();
    const SDL_Rect box{b.X, b.Y, b.W, b.H};
    if (!style_.Transparent) {
        SDL_SetRenderDrawColor(renderer, style_.Background.R, style_.Background.G,
                               style_.Background.B, 255);
        FillOnDevicePixels(renderer, b.X, b.Y, b.W, b.H);
    }
    if (font_ == nullptr || text_.empty()) {
        return;
    }
    texture_.Make(renderer, *font_, text_, style_.Text);
    int x = b.X;
    if (style_.Align == Alignment::Center) {
        x = b.X + (b.W - texture_.Width()) / 2;
    } else if (style_.Align == Alignment::Right) {
        x = b.X + b.W - texture_.Width();
    }
    const int y = style_.Place == Layout::Bottom ? b.Y + b.H - texture_.Height() : b.Y;
    texture_.Draw(renderer, x, y, box);
}

}  // namespace kostibal::ui
