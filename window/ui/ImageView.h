// A control that shows a bitmap stretched over its bounds.
#pragma once

#include <memory>
#include <optional>

#include "Bitmap.h"
#include "Control.h"

namespace kostibal::ui {

// Shows its picture stretched to fill the whole view, each source pixel a solid block.
class ImageView : public Control {
public:
    using Control::Control;

    void SetPicture(Bitmap picture);
    void Paint(SDL_Renderer* renderer) override;
    void ReleaseTextures() override { texture_.reset(); }

private:
    std::optional<Bitmap> picture_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;  // the picture at the view's size
    int textureWidth_ = 0;
    int textureHeight_ = 0;
};

}  // namespace kostibal::ui
