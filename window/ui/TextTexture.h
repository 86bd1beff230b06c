// One line of text rendered once and kept as a texture for the renderer that drew it.
#pragma once

#include <memory>
#include <string>

#include "Basics.h"
#include "Control.h"
#include "Font.h"

namespace kostibal::ui {

// Text in one colour with a transparent background; made at the first draw. On a scaled
// renderer the text is rendered at the device's own size, so that it stays sharp instead of
// being enlarged.
class TextTexture {
public:
    // Renders text with font for renderer at its present scale unless it already has; throws
    // Error when it cannot.
    void Make(SDL_Renderer* renderer, const Font& font, const std::string& text, Color ink);
    // Copies the text with its top-left corner at (x, y), clipped to clip; in the renderer's
    // logical pixels.
    void Draw(SDL_Renderer* renderer, int x, int y, const SDL_Rect& clip) const;
    void Release() { texture_.reset(); }

    // The text's size in logical pixels, rounded up.
    int Width() const;
    int Height() const;

private:
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    float scale_ = 1;  // device pixels per logical pixel when it was rendered
    int deviceWidth_ = 0;
    int deviceHeight_ = 0;
};

}  // namespace kostibal::ui
