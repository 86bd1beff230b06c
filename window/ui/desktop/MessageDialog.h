// A message box of the layer's own, for desktops where the system shows none: a window of its
// own with one line of text and an OK button.
#pragma once

#include <SDL3/SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Platform.h"

namespace kostibal::ui {

// A fixed-size window with no owner, centred on the screen, titled with the caption, showing
// the text in the dialog face over one default OK button. It closes on a click on OK, on
// Return, Space or Escape, and on its close box.
class MessageDialog {
public:
    // Why the box closed.
    enum class Outcome {
        Confirmed,  // OK, one of its keys, or its close box
        Abandoned,  // the program is to end: a quit request, or the caller gave up on the box
    };
    // Receives every event meant for another window while the box is open; returns false to
    // close the box as abandoned.
    using OtherEvents = std::function<bool(const SDL_Event& event)>;

    // Sizes of the classic box at 96 dpi, in pixels.
    static constexpr int ButtonWidth = 75;
    static constexpr int ButtonHeight = 23;
    static constexpr int Margin = 12;         // below the button; the least room beside the text
    static constexpr int TextTop = 16;        // above the text
    static constexpr int TextToButton = 16;   // between the text and the button
    static constexpr int MinimumWidth = 160;  // so that a short text still shows its caption

    // Builds the box hidden; throws Error when there is no window or renderer to be had. With
    // no face to be found, the box shows its button without text.
    // scale is that of the form it stands for, as for every form (see Form::Options::Scale).
    MessageDialog(const std::string& text, const std::string& caption, double scale = 1);
    MessageDialog(const MessageDialog&) = delete;
    MessageDialog& operator=(const MessageDialog&) = delete;

    // Shows the box with the keyboard focus and handles events until it closes, then hides it;
    // once per box. Keys go to the box only; others receives the rest of the other windows'
    // events.
    Outcome Run(const OtherEvents& others);
    // Runs the box over owner, the form of the loop that asked for it (or none): owner is
    // redrawn when uncovered meanwhile but takes no pointer input, and a request to quit
    // closes both.
    void RunOver(Form* owner);

    Form& Window() { return form_; }
    const Button& Ok() const { return ok_; }
    const Label& Text() const { return text_; }

private:
    // Hands one event to the box or to others; the outcome once the box is to close.
    std::optional<Outcome> Route(const SDL_Event& event, const OtherEvents& others);

    std::optional<Font> font_;
    int textHeight_;
    Form form_;
    Label text_;
    Button ok_;
    bool clicked_ = false;
};

}  // namespace kostibal::ui
