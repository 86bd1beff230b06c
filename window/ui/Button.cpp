// Button drawing and its press-and-release rule.
#include "Button.h"

#include "DevicePixels.h"

namespace kostibal::ui {

namespace {

// The classic three-dimensional shades around the button face.
constexpr Color Highlight = White;
constexpr Color Shadow{0x80, 0x80, 0x80};
constexpr Color DarkShadow{0x40, 0x40, 0x40};

// The colour must be set first, because FillOnDevicePixels fills with whatever draw colour the
// renderer holds.
void FillRect(SDL_Renderer* renderer, int x, int y, int w, int h, Color c) {
    SDL_SetRenderDrawColor(renderer, c.R, c.G, c.B, 255);
    FillOnDevicePixels(renderer, x, y, w, h);
}

// A frame one pixel wide: topLeft along the top and left edges, bottomRight along the others.
void Frame(SDL_Renderer* renderer, int x, int y, int w, int h, Color topLeft, Color bottomRight) {
    // The top and left strips stop one pixel short, so the top-right and bottom-left corners take
    // the bottomRight colour. With w = 10 the top strip covers x to x + 8 and the right strip x +
    // 9.
    FillRect(renderer, x, y, w - 1, 1, topLeft);
    FillRect(renderer, x, y, 1, h - 1, topLeft);
    FillRect(renderer, x, y + h - 1, w, 1, bottomRight);
    FillRect(renderer, x + w - 1, y, 1, h, bottomRight);
}

// A dotted rectangle, every other pixel set, as a focused button shows it.
void FocusRect(SDL_Renderer* renderer, int x, int y, int w, int h) {
    SDL_SetRenderDrawColor(renderer, Black.R, Black.G, Black.B, 255);
    for (int i = 0; i < w; i += 2) {
        SDL_RenderPoint(renderer, static_cast<float>(x + i), static_cast<float>(y));
        SDL_RenderPoint(renderer, static_cast<float>(x + i), static_cast<float>(y + h - 1));
    }
    for (int j = 0; j < h; j += 2) {
        SDL_RenderPoint(renderer, static_cast<float>(x), static_cast<float>(y + j));
        SDL_RenderPoint(renderer, static_cast<float>(x + w - 1), static_cast<float>(y + j));
    }
}

}  // namespace

Button::Button(Bounds bounds, std::string caption, const Font* font, bool isDefault)
    : Control(bounds), caption_(std::move(caption)), font_(font), isDefault_(isDefault) {
    // The handlers capture this, which holds because a control can be neither copied nor moved.
    OnMouseDown = [this](Control&, const MouseEvent& e) {
        if (e.Button == MouseButton::Left) {
            held_ = true;
            over_ = true;
        }
    };
    OnMouseMove = [this](Control&, const MouseEvent& e) {
        const Bounds b = GetBounds();
        // Positions are relative to the button and the far edges are outside: on a button 75 wide,
        // 74 is over it and 75 is not. A held button dragged off therefore rises, and sinks again
        // on return.
        over_ = 0 <= e.X && e.X < b.W && 0 <= e.Y && e.Y < b.H;
    };
    OnMouseUp = [this](Control&, const MouseEvent& e) {
        // Releasing another button during a left press changes nothing, so the press goes on.
        if (e.Button != MouseButton::Left || !held_) {
            return;
        }
        const Bounds b = GetBounds();
        // The release's own position decides, not over_, which may be older than this event.
        const bool clicked = 0 <= e.X && e.X < b.W && 0 <= e.Y && e.Y < b.H;
        held_ = false;
        over_ = false;
        // The click comes last, with the press already cleared, so a handler that repaints or
        // opens a dialog finds the button raised.
        if (clicked && OnClick) {
            OnClick();
        }
    };
}

void Button::Paint(SDL_Renderer* renderer) {
    Bounds b = GetBounds();
    FillRect(renderer, b.X, b.Y, b.W, b.H, ButtonFace);
    if (isDefault_) {
        Frame(renderer, b.X, b.Y, b.W, b.H, Black, Black);
        // The dark frame takes one pixel on each side, and all that follows is laid out inside it:
        // 75 x 23 becomes 73 x 21.
        b = {b.X + 1, b.Y + 1, b.W - 2, b.H - 2};
    }
    const bool sunken = Sunken();
    if (sunken) {
        Frame(renderer, b.X, b.Y, b.W, b.H, Shadow, Shadow);
    } else {
        Frame(renderer, b.X, b.Y, b.W, b.H, Highlight, DarkShadow);
        Frame(renderer, b.X + 1, b.Y + 1, b.W - 2, b.H - 2, ButtonFace, Shadow);
    }
    if (isDefault_) {
        FocusRect(renderer, b.X + 3, b.Y + 3, b.W - 6, b.H - 6);
    }
    if (font_ == nullptr || caption_.empty()) {
        return;
    }
    texture_.Make(renderer, *font_, caption_, WindowText);
    // A sunken button's caption moves one pixel down and to the right with its face.
    const int shift = sunken ? 1 : 0;
    const SDL_Rect clip{b.X + 2, b.Y + 2, b.W - 4, b.H - 4};
    // Half the spare room goes on each side, rounded towards zero: a caption 20 wide in a face of
    // 73 starts at 26. A caption wider than the face gets a negative offset and runs over both
    // sides, where clip bounds it.
    texture_.Draw(renderer, b.X + (b.W - texture_.Width()) / 2 + shift,
                  b.Y + (b.H - texture_.Height()) / 2 + shift, clip);
}

}  // namespace kostibal::ui
