// One line of text rendered once and kept as a texture for the renderer that drew it.
#pragma once

#include <memory>
#include <string>

#include "Basics.h"
#include "Control.h"
#include "Font.h"

namespace kostibal::ui {

// Text in one colour with a transparent background; made at the first draw.
class TextTexture {
public:
    // Renders text with font for renderer unless it already has; throws Error when it cannot.
    void Make(SDL_Renderer* renderer, const Font& font, const std::string& text, Color ink);
    // Copies the text with its top-left corner at (x, y), clipped to clip.
    void Draw(SDL_Renderer* renderer, int x, int y, const SDL_Rect& clip) const;
    void Release() { texture_.reset(); }

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace kostibal::ui
