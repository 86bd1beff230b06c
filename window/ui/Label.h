// A control that shows one line of text in a box.
#pragma once

#include <memory>
#include <string>

#include "Control.h"
#include "Font.h"
#include "TextTexture.h"

namespace kostibal::ui {

enum class Alignment { Left, Center, Right };
enum class Layout { Top, Bottom };  // where the line sits in a box taller than the text

// One line of text, clipped to its box, over a filled or a transparent background.
class Label : public Control {
public:
    struct Style {
        Alignment Align = Alignment::Left;
        Layout Place = Layout::Top;
        bool Transparent = false;
        Color Background = ButtonFace;
        Color Text = WindowText;
    };

    Label(Bounds bounds, std::string text, const Font* font, Style style)
        : Control(bounds), text_(std::move(text)), font_(font), style_(style) {}

    const std::string& Text() const { return text_; }
    void Paint(SDL_Renderer* renderer) override;
    void ReleaseTextures() override { texture_.Release(); }

private:
    std::string text_;
    const Font* font_;  // not owned; no font draws the box without text
    Style style_;
    TextTexture texture_;
};

}  // namespace kostibal::ui
