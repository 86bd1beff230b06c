// Stretched drawing of a view's bitmap with nearest-neighbour scaling.
#include "ImageView.h"

#include <string>
#include <utility>

namespace kostibal::ui {

void ImageView::SetPicture(Bitmap picture) {
    picture_ = std::move(picture);
    texture_.reset();
}

void ImageView::Paint(SDL_Renderer* renderer) {
    if (!picture_) {
        return;
    }
    if (!texture_) {
        texture_ = MakeTexture(renderer, picture_->Surface());
        // No smoothing: the edges of a stretched picture stay solid bands.
        SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    }
    const Bounds b = GetBounds();
    const SDL_Rect target{b.X, b.Y, b.W, b.H};
    SDL_RenderCopy(renderer, texture_.get(), nullptr, &target);
}

}  // namespace kostibal::ui
