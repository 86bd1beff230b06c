// Stretched drawing of a view's bitmap with nearest-neighbour scaling.
#include "ImageView.h"

#include <algorithm>
#include <string>
#include <utility>

#include "DevicePixels.h"

namespace kostibal::ui {

// Stretched adds an entry only when this search finds none, so a renderer, width and height
// together have at most one entry.
std::vector<Picture::SizedTexture>::iterator Picture::Find(const Shown& shown) {
    return std::find_if(textures_.begin(), textures_.end(), [&](const SizedTexture& t) {
        return t.Renderer == shown.Renderer && t.Width == shown.Width && t.Height == shown.Height;
    });
}

SDL_Texture* Picture::Stretched(SDL_Renderer* renderer, int width, int height, Shown& shown) {
    // A repaint at the same size skips this block, so the view is counted once however often it
    // paints. If one of two views at 100x50 grows to 200x100, the old entry drops to one view and
    // keeps its texture, while a new entry starts at one.
    if (shown.Renderer != renderer || shown.Width != width || shown.Height != height) {
        Unshow(shown);
        shown = Shown{renderer, width, height};
        const auto sized = Find(shown);
        if (sized != textures_.end()) {
            ++sized->Views;
        } else {
            textures_.push_back({renderer, width, height, 1, nullptr});
        }
    }
    // Looked up only now, because the erase and push_back above can invalidate earlier iterators
    // and references into the vector.
    SizedTexture& sized = *Find(shown);
    // Null for a new entry and after ReleaseTextures; both are filled again from the bitmap below.
    if (sized.Texture) {
        return sized.Texture.get();
    }
    // Stretched here, in the view's own pixels, so that a scaled window shows every one of
    // them as a whole block, the same on every renderer.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> source(
        SDL_ConvertSurface(bitmap_.Surface(), SDL_PIXELFORMAT_ARGB8888));
    std::unique_ptr<SDL_Surface, SurfaceDeleter> stretched(
        SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888));
    // Blending is turned off so that the source's alpha is copied as it is, not mixed into the
    // empty target. On a throw the entry stays counted without a texture, and the next paint tries
    // again.
    if (!source || !stretched || !SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE) ||
        !SDL_BlitSurfaceScaled(source.get(), nullptr, stretched.get(), nullptr,
                               SDL_SCALEMODE_NEAREST)) {
        throw Error(std::string("cannot stretch a picture: ") + SDL_GetError());
    }
    // Made unsmoothed: on a scaled window each pixel becomes a solid block.
    sized.Texture = MakeTexture(renderer, stretched.get());
    return sized.Texture.get();
}

void Picture::Unshow(Shown& shown) {
    const auto sized = Find(shown);
    if (sized != textures_.end() && --sized->Views == 0) {
        textures_.erase(sized);
    }
    // Cleared so that the view is not counted off a second time.
    shown = Shown{};
}

void Picture::ReleaseTextures() {
    // Entries and their counts stay, so each view's record still matches and its next paint
    // rebuilds the texture.
    for (SizedTexture& sized : textures_) {
        sized.Texture.reset();
    }
}

ImageView::~ImageView() {
    // Other owners may keep the picture alive after this view, so the view must give back its
    // count.
    if (picture_) {
        picture_->Unshow(shown_);
    }
}

void ImageView::SetPicture(Bitmap picture) {
    SetPicture(std::make_shared<Picture>(std::move(picture)));
}

void ImageView::SetPicture(std::shared_ptr<Picture> picture) {
    // Must come before the swap: shown_ describes an entry of the old picture, and Unshow empties
    // it for the new one.
    if (picture_) {
        picture_->Unshow(shown_);
    }
    picture_ = std::move(picture);
}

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
    SDL_Texture* texture = picture_->Stretched(renderer, b.W, b.H, shown_);
    const SDL_FRect target = OnDevicePixels(renderer, b.X, b.Y, b.W, b.H);
    SDL_RenderTexture(renderer, texture, nullptr, &target);
}

}  // namespace kostibal::ui
