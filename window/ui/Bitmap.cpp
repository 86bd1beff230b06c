// Palettised pictures on top of SDL surfaces.
#include "Bitmap.h"

#include <string>

namespace kostibal::ui {

namespace {

// Takes ownership of surface: a null one, or an indexed one that got no palette, is destroyed and
// reported as an Error. SDL_DestroySurface accepts null, so both cases share one path.
SDL_Surface* CheckedSurface(SDL_Surface* surface) {
    if (surface == nullptr ||
        (SDL_ISPIXELFORMAT_INDEXED(surface->format) && SDL_GetSurfacePalette(surface) == nullptr)) {
        SDL_DestroySurface(surface);
        throw Error(std::string("cannot create a bitmap: ") + SDL_GetError());
    }
    return surface;
}

// SDL makes an indexed surface without a table of colours; a failure to make one leaves none.
SDL_Surface* WithPalette(SDL_Surface* surface) {
    if (surface != nullptr) {
        SDL_CreateSurfacePalette(surface);
    }
    return surface;
}

}  // namespace

Bitmap::Bitmap(int width, int height, std::initializer_list<Color> colors)
    : surface_(
          CheckedSurface(WithPalette(SDL_CreateSurface(width, height, SDL_PIXELFORMAT_INDEX8)))) {
    SDL_Palette* palette = SDL_GetSurfacePalette(surface_.get());
    SDL_Color entries[256] = {};
    int count = 0;
    // The list may hold at most 256 colours, the size of the table.
    for (const Color& c : colors) {
        entries[count++] = SDL_Color{c.R, c.G, c.B, 255};
    }
    // The zeroed entries have alpha 0, so the rest are written again as opaque black.
    for (int i = count; i < 256; ++i) {
        entries[i] = SDL_Color{0, 0, 0, 255};
    }
    SDL_SetPaletteColors(palette, entries, 0, 256);
    SDL_FillSurfaceRect(surface_.get(), nullptr, 0);
}

Bitmap::Bitmap(const Bitmap& other)
    : surface_(CheckedSurface(SDL_DuplicateSurface(other.surface_.get()))) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other) {
        // The duplicate is made and checked before reset lets go of the old surface, so a failed
        // copy throws and leaves this picture as it was.
        surface_.reset(CheckedSurface(SDL_DuplicateSurface(other.surface_.get())));
    }
    return *this;
}

void Bitmap::SetPixel(int x, int y, uint8_t index) {
    // Rows are pitch bytes apart, which may be more than the width: with a pitch of 12, pixel (3,
    // 2) is byte 2 * 12 + 3 = 27. The caller keeps x and y inside the picture.
    static_cast<uint8_t*>(surface_->pixels)[y * surface_->pitch + x] = index;
}

uint8_t Bitmap::PixelIndex(int x, int y) const {
    return static_cast<const uint8_t*>(surface_->pixels)[y * surface_->pitch + x];
}

Color Bitmap::PaletteColor(uint8_t index) const {
    const SDL_Color c = SDL_GetSurfacePalette(surface_.get())->colors[index];
    return {c.r, c.g, c.b};
}

}  // namespace kostibal::ui
