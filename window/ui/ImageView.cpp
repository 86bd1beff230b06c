// Stretched drawing of a view's bitmap with nearest-neighbour scaling.
#include "ImageView.h"

#include <string>
#include <utility>

#include "DevicePixels.h"

namespace kostibal::ui {

void ImageView::SetPicture(Bitmap picture) {
    picture_ = std::move(picture);
    texture_.reset();
}

void ImageView::Paint(SDL_Renderer* renderer) {
    if (!picture_) {
        return;
    }
    const Bounds b = GetBounds();
    if (!texture_ || textureWidth_ != b.W || textureHeight_ != b.H) {
        // Stretched here, in the view's own pixels, so that a scaled window shows every one of
        // them as a whole block, the same on every renderer.
        std::unique_ptr<SDL_Surface, SurfaceDeleter> source(
            SDL_ConvertSurfaceFormat(picture_->Surface(), SDL_PIXELFORMAT_ARGB8888, 0));
        std::unique_ptr<SDL_Surface, SurfaceDeleter> stretched(
            SDL_CreateRGBSurfaceWithFormat(0, b.W, b.H, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!source || !stretched ||
            SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE) != 0 ||
            SDL_BlitScaled(source.get(), nullptr, stretched.get(), nullptr) != 0) {
            throw Error(std::string("cannot stretch a picture: ") + SDL_GetError());
        }
        texture_ = MakeTexture(renderer, stretched.get());
        // No smoothing: on a scaled window each pixel becomes a solid block.
        SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
        textureWidth_ = b.W;
        textureHeight_ = b.H;
    }
    const SDL_FRect target = OnDevicePixels(renderer, b.X, b.Y, b.W, b.H);
    SDL_RenderCopyF(renderer, texture_.get(), nullptr, &target);
}

}  // namespace kostibal::ui
