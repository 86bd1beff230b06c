// A control that shows a bitmap stretched over its bounds.
#pragma once

#include <memory>
#include <vector>

#include "Bitmap.h"
#include "Control.h"

namespace kostibal::ui {

// A bitmap with its textures at the sizes it is shown at. Views that show the same picture
// share one, so that each size is stretched and uploaded once, however many views show it;
// a size's texture goes once no view shows the picture at that size.
class Picture {
public:
    explicit Picture(Bitmap bitmap) : bitmap_(std::move(bitmap)) {}

    // Where one view last showed the picture; the view keeps it for the picture.
    struct Shown {
        SDL_Renderer* Renderer = nullptr;
        int Width = 0;
        int Height = 0;
    };

    // The bitmap stretched to width x height on renderer, each source pixel a solid block, for
    // the view that keeps shown; made on first use.
    SDL_Texture* Stretched(SDL_Renderer* renderer, int width, int height, Shown& shown);
    // The view that keeps shown shows the picture no more.
    void Unshow(Shown& shown);
    // Forgets the textures, which a reset renderer has lost.
    void ReleaseTextures();
    // How many sizes the picture is shown at.
    std::size_t SizesShown() const { return textures_.size(); }

private:
    struct SizedTexture {
        SDL_Renderer* Renderer;
        int Width, Height;
        int Views;  // how many show the picture at this size
        std::unique_ptr<SDL_Texture, TextureDeleter> Texture;
    };
    std::vector<SizedTexture>::iterator Find(const Shown& shown);

    Bitmap bitmap_;
    std::vector<SizedTexture> textures_;
};

// Shows its picture stretched to fill the whole view, each source pixel a solid block.
class ImageView : public Control {
public:
    using Control::Control;
    ~ImageView() override;

    // A picture of the view's own.
    void SetPicture(Bitmap picture);
    // A picture other views may show too.
    void SetPicture(std::shared_ptr<Picture> picture);
    void Paint(SDL_Renderer* renderer) override;
    void ReleaseTextures() override;

private:
    std::shared_ptr<Picture> picture_;
    Picture::Shown shown_;
};

}  // namespace kostibal::ui
