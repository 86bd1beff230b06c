// A push button in the classic bevelled style, with a one-line caption.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Control.h"
#include "Font.h"
#include "TextTexture.h"

namespace kostibal::ui {

// Raised while up, sunken while the left button holds it down with the pointer over it. A
// click is a left press and release both on the button; a press released elsewhere is none.
class Button : public Control {
public:
    // A default button carries the extra dark frame that says Return presses it.
    Button(Bounds bounds, std::string caption, const Font* font, bool isDefault);

    // A click is a left press on the button released over it; a press dragged off and
    // released elsewhere is none.
    std::function<void()> OnClick;

    const std::string& Caption() const { return caption_; }
    // True while the left button holds it down with the pointer over it.
    bool Sunken() const { return held_ && over_; }
    void Paint(SDL_Renderer* renderer) override;
    void ReleaseTextures() override { texture_.Release(); }

private:
    std::string caption_;
    const Font* font_;  // not owned; no font draws the button without its caption
    bool isDefault_;
    bool held_ = false;  // the left button went down on it and is still down
    bool over_ = false;  // the pointer was over it at the last event
    TextTexture texture_;
};

}  // namespace kostibal::ui
