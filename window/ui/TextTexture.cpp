// Text rendering through SDL_ttf into a blended texture, at the renderer's device scale.
#include "TextTexture.h"

#include <cmath>

#include "DevicePixels.h"
#include "Platform.h"

namespace kostibal::ui {

namespace {

// Falls back to 1 for a scale of zero or less, as Width and Height divide by the stored scale.
float ScaleOf(SDL_Renderer* renderer) {
    const float x = DeviceScale(renderer).x;
    return x > 0 ? x : 1;
}

}  // namespace

void TextTexture::Make(SDL_Renderer* renderer, const Font& font, const std::string& text,
                       Color ink) {
    const float scale = ScaleOf(renderer);
    // Only the scale is compared: another text, font or ink has no effect until Release drops the
    // texture.
    if (texture_ && scale == scale_) {
        return;
    }
    // A pixel height of 13 at scale 1.5 gives 19.5, opened as 20.
    TTF_Font* face = font.Sized(static_cast<int>(std::lround(font.PixelHeight() * scale)));
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        TTF_RenderText_Blended(face, text.c_str(), 0, SDL_Color{ink.R, ink.G, ink.B, 255}));
    if (!surface) {
        throw Error(std::string("cannot render text: ") + SDL_GetError());
    }
    // Stored only once the text has rendered, so a failed render leaves the old texture with its
    // own measurements.
    scale_ = scale;
    deviceWidth_ = surface->w;
    deviceHeight_ = surface->h;
    texture_ = MakeTexture(renderer, surface.get());
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
    MarkStartStep("labels");
}

// Meaningful after Make; 101 device pixels at scale 1.5 are 67.3 logical ones, reported as 68.
int TextTexture::Width() const { return static_cast<int>(std::ceil(deviceWidth_ / scale_)); }

int TextTexture::Height() const { return static_cast<int>(std::ceil(deviceHeight_ / scale_)); }

void TextTexture::Draw(SDL_Renderer* renderer, int x, int y, const SDL_Rect& clip) const {
    // Pixel for pixel, from a device pixel's corner, so that no text pixel is doubled or lost.
    const SDL_FRect target = OnDevicePixels(renderer, x, y, static_cast<float>(deviceWidth_),
                                            static_cast<float>(deviceHeight_));
    SDL_SetRenderClipRect(renderer, &clip);
    SDL_RenderTexture(renderer, texture_.get(), nullptr, &target);
    // Clipping is switched off here, not put back to what it was before the call.
    SDL_SetRenderClipRect(renderer, nullptr);
}

}  // namespace kostibal::ui
