// Stretched drawing of a view's bitmap with nearest-neighbour scaling.
#include "ImageView.h"

#include <algorithm>
#include <string>
#include <utility>

#include "DevicePixels.h"

namespace kostibal::ui {

SDL_Texture* Picture::Stretched(SDL_Renderer* renderer, int width, int height) {
    const auto made = std::find_if(textures_.begin(), textures_.end(), [&](const SizedTexture& t) {
        return t.Renderer == renderer && t.Width == width && t.Height == height;
    });
    if (made != textures_.end()) {
        return made->Texture.get();
    }
    // Stretched here, in the view's own pixels, so that a scaled window shows every one of
    // them as a whole block, the same on every renderer.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> source(
        SDL_ConvertSurfaceFormat(bitmap_.Surface(), SDL_PIXELFORMAT_ARGB8888, 0));
    std::unique_ptr<SDL_Surface, SurfaceDeleter> stretched(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!source || !stretched || SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE) != 0 ||
        SDL_BlitScaled(source.get(), nullptr, stretched.get(), nullptr) != 0) {
        throw Error(std::string("cannot stretch a picture: ") + SDL_GetError());
    }
    std::unique_ptr<SDL_Texture, TextureDeleter> texture = MakeTexture(renderer, stretched.get());
    // No smoothing: on a scaled window each pixel becomes a solid block.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    textures_.push_back({renderer, width, height, std::move(texture)});
    return textures_.back().Texture.get();
}

void ImageView::SetPicture(Bitmap picture) {
    SetPicture(std::make_shared<Picture>(std::move(picture)));
}

void ImageView::SetPicture(std::shared_ptr<Picture> picture) { picture_ = std::move(picture); }

void ImageView::ReleaseTextures() {
    if (picture_) {
        picture_->ReleaseTextures();
    }
}

void ImageView::Paint(SDL_Renderer* renderer) {
    if (!picture_) {
        return;
    }
    const Bounds b = GetBounds();
    SDL_Texture* texture = picture_->Stretched(renderer, b.W, b.H);
    const SDL_FRect target = OnDevicePixels(renderer, b.X, b.Y, b.W, b.H);
    SDL_RenderCopyF(renderer, texture, nullptr, &target);
}

}  // namespace kostibal::ui
