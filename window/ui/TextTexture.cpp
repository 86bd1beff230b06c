// Text rendering through SDL_ttf into a blended texture.
#include "TextTexture.h"

namespace kostibal::ui {

void TextTexture::Make(SDL_Renderer* renderer, const Font& font, const std::string& text,
                       Color ink) {
    if (texture_) {
        return;
    }
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        TTF_RenderUTF8_Blended(font.Get(), text.c_str(), SDL_Color{ink.R, ink.G, ink.B, 255}));
    if (!surface) {
        throw Error(std::string("cannot render text: ") + TTF_GetError());
    }
    width_ = surface->w;
    height_ = surface->h;
    texture_ = MakeTexture(renderer, surface.get());
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
}

void TextTexture::Draw(SDL_Renderer* renderer, int x, int y, const SDL_Rect& clip) const {
    const SDL_Rect target{x, y, width_, height_};
    SDL_RenderSetClipRect(renderer, &clip);
    SDL_RenderCopy(renderer, texture_.get(), nullptr, &target);
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace kostibal::ui
