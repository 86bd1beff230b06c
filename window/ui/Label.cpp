// Text drawing: rendered once to a texture, then copied into the clipped box at every paint.
#include "Label.h"

namespace kostibal::ui {

void Label::Paint(SDL_Renderer* renderer) {
    const Bounds b = GetBounds();
    const SDL_Rect box{b.X, b.Y, b.W, b.H};
    if (!style_.Transparent) {
        SDL_SetRenderDrawColor(renderer, style_.Background.R, style_.Background.G,
                               style_.Background.B, 255);
        SDL_RenderFillRect(renderer, &box);
    }
    if (font_ == nullptr || text_.empty()) {
        return;
    }
    if (!texture_) {
        const SDL_Color ink{style_.Text.R, style_.Text.G, style_.Text.B, 255};
        std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
            TTF_RenderUTF8_Blended(font_->Get(), text_.c_str(), ink));
        if (!surface) {
            throw Error(std::string("cannot render text: ") + TTF_GetError());
        }
        textWidth_ = surface->w;
        textHeight_ = surface->h;
        texture_ = MakeTexture(renderer, surface.get());
        SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
    }
    int x = b.X;
    if (style_.Align == Alignment::Center) {
        x = b.X + (b.W - textWidth_) / 2;
    } else if (style_.Align == Alignment::Right) {
        x = b.X + b.W - textWidth_;
    }
    const int y = style_.Place == Layout::Bottom ? b.Y + b.H - textHeight_ : b.Y;
    const SDL_Rect target{x, y, textWidth_, textHeight_};
    SDL_RenderSetClipRect(renderer, &box);
    SDL_RenderCopy(renderer, texture_.get(), nullptr, &target);
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace kostibal::ui
