// An 8-bit palettised picture with a 256-entry colour table.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "Basics.h"
#include "Control.h"

namespace kostibal::ui {

// A picture of palette indices. Copies are deep: every view that shows one holds its own.
class Bitmap {
public:
    // A width x height picture, every pixel index 0, with colours at the start of its table
    // and black in the unused entries.
    Bitmap(int width, int height, std::initializer_list<Color> colors);
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    void SetPixel(int x, int y, uint8_t index);
    uint8_t PixelIndex(int x, int y) const;
    Color PaletteColor(uint8_t index) const;
    SDL_Surface* Surface() const { return surface_.get(); }

private:
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface_;
};

}  // namespace kostibal::ui
