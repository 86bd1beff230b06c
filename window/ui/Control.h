// The base of everything drawn on a form: bounds, painting and pointer handlers.
#pragma once

#include <SDL3/SDL.h>

#include <memory>
#include <string>

#include "Basics.h"

namespace kostibal::ui {

// A control on a form's surface. The form paints its controls in the order they were added,
// later over earlier, and gives pointer events to the topmost one under the pointer.
class Control {
public:
    Control() = default;
    explicit Control(Bounds bounds) : bounds_(bounds) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    // Where the control stands; a control may take its bounds from a model instead.
    virtual Bounds GetBounds() const { return bounds_; }
    void SetBounds(Bounds bounds) { bounds_ = bounds; }

    // Draws the control in client coordinates.
    virtual void Paint(SDL_Renderer* renderer) = 0;
    // Drops anything made for a renderer that has gone away.
    virtual void ReleaseTextures() {}

    MouseHandler OnMouseDown;
    MouseHandler OnMouseMove;
    MouseHandler OnMouseUp;

private:
    Bounds bounds_;
};

struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_DestroySurface(surface); }
};

// A texture made from surface for renderer; throws Error when there is none to be had. Its
// pixels are never smoothed: SDL would otherwise blend neighbours wherever a scaled window
// stretches it.
inline std::unique_ptr<SDL_Texture, TextureDeleter> MakeTexture(SDL_Renderer* renderer,
                                                                SDL_Surface* surface) {
    std::unique_ptr<SDL_Texture, TextureDeleter> texture(
        SDL_CreateTextureFromSurface(renderer, surface));
    if (!texture || !SDL_SetTextureScaleMode(texture.get(), SDL_SCALEMODE_NEAREST)) {
        throw Error(std::string("cannot create a texture: ") + SDL_GetError());
    }
    return texture;
}

}  // namespace kostibal::ui
