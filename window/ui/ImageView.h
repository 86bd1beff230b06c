// A control that shows a bitmap stretched over its bounds.
#pragma once

#include <memory>
#include <vector>

#include "Bitmap.h"
#include "Control.h"

namespace kostibal::ui {

// A bitmap with its textures at the sizes it is shown at. Views that show the same picture
// share one, so that each size is stretched and uploaded once, however many views show it.
class Picture {
public:
    explicit Picture(Bitmap bitmap) : bitmap_(std::move(bitmap)) {}

    // The bitmap stretched to width x height on renderer, each source pixel a solid block;
    // made on first use.
    SDL_Texture* Stretched(SDL_Renderer* renderer, int width, int height);
    // Forgets the textures, which a reset renderer has lost.
    void ReleaseTextures() { textures_.clear(); }

private:
    struct SizedTexture {
        SDL_Renderer* Renderer;
        int Width, Height;
        std::unique_ptr<SDL_Texture, TextureDeleter> Texture;
    };
    Bitmap bitmap_;
    std::vector<SizedTexture> textures_;
};

// Shows its picture stretched to fill the whole view, each source pixel a solid block.
class ImageView : public Control {
public:
    using Control::Control;

    // A picture of the view's own.
    void SetPicture(Bitmap picture);
    // A picture other views may show too.
    void SetPicture(std::shared_ptr<Picture> picture);
    void Paint(SDL_Renderer* renderer) override;
    void ReleaseTextures() override;

private:
    std::shared_ptr<Picture> picture_;
};

}  // namespace kostibal::ui
