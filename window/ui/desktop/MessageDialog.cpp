// The layer's own message box: layout from the text's size, and a modal loop of its own.
#include "ui/desktop/MessageDialog.h"

#include <algorithm>

namespace kostibal::ui {

namespace {

// The problem text is dropped, since the box can do without a face.
std::optional<Font> DialogFont() {
    std::string problem;
    return Font::Open(DialogFamilies, DialogPixelHeight, false, false, problem);
}

// Without a face the nominal pixel height stands in, so the layout still leaves a line's room.
int TextHeightOf(const std::optional<Font>& font) {
    return font ? TTF_GetFontHeight(font->Get()) : DialogPixelHeight;
}

Form::Options WindowOptions(const std::optional<Font>& font, const std::string& text,
                            const std::string& caption, double scale) {
    int textWidth = 0;
    int textHeight = TextHeightOf(font);
    if (font) {
        font->Measure(text, textWidth, textHeight);
    }
    using D = MessageDialog;
    Form::Options options;
    options.Caption = caption;
    // A text 200 wide gives 200 + 48 = 248. The button needs 75 + 48 = 123, so a text up to 112
    // wide gets the minimum of 160.
    options.ClientWidth =
        std::max({textWidth + 4 * D::Margin, D::ButtonWidth + 4 * D::Margin, D::MinimumWidth});
    // The constructor places the button by the same sums, so the two must change together. A text
    // 16 high gives 16 + 16 + 16 + 23 + 12 = 83.
    options.ClientHeight = D::TextTop + textHeight + D::TextToButton + D::ButtonHeight + D::Margin;
    options.Left = SDL_WINDOWPOS_CENTERED;
    options.Top = SDL_WINDOWPOS_CENTERED;
    options.Background = ButtonFace;
    options.Scale = scale;
    return options;
}

bool IsWindowEvent(const SDL_Event& event) {
    return event.type >= SDL_EVENT_WINDOW_FIRST && event.type <= SDL_EVENT_WINDOW_LAST;
}

uint32_t WindowOf(const SDL_Event& event) {
    if (IsWindowEvent(event)) {
        return event.window.windowID;
    }
    switch (event.type) {
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_KEY_UP: return event.key.windowID;
        case SDL_EVENT_TEXT_EDITING: return event.edit.windowID;
        case SDL_EVENT_TEXT_INPUT: return event.text.windowID;
        case SDL_EVENT_MOUSE_MOTION: return event.motion.windowID;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP: return event.button.windowID;
        case SDL_EVENT_MOUSE_WHEEL: return event.wheel.windowID;
        // SDL gives no window the ID 0, so Route takes such an event as not the box's.
        default: return 0;
    }
}

bool ClosesTheBox(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
        case SDLK_ESCAPE: return true;
        default: return false;
    }
}

}  // namespace

// The initialisers depend on the members' declaration order: form_ is sized from font_, and the
// label and button need form_'s width and point into font_. In a client area 160 wide the button
// starts at (160 - 75) / 2 = 42.
MessageDialog::MessageDialog(const std::string& text, const std::string& caption, double scale)
    : font_(DialogFont()),
      textHeight_(TextHeightOf(font_)),
      form_(WindowOptions(font_, text, caption, scale)),
      text_({0, TextTop, form_.ClientWidth(), textHeight_}, text, font_ ? &*font_ : nullptr,
            Label::Style{Alignment::Center, Layout::Top, false, ButtonFace, WindowText}),
      ok_({(form_.ClientWidth() - ButtonWidth) / 2, TextTop + textHeight_ + TextToButton,
           ButtonWidth, ButtonHeight},
          "OK", font_ ? &*font_ : nullptr, true) {
    form_.Add(text_);
    form_.Add(ok_);
    // The click only sets a flag, which Route reads once HandleEvent has returned.
    ok_.OnClick = [this] { clicked_ = true; };
}

MessageDialog::Outcome MessageDialog::Run(const OtherEvents& others) {
    clicked_ = false;
    form_.Show();
    // Raising and focusing follow Show, because on Linux GiveKeyboardFocus does nothing for a
    // window that is not yet viewable.
    SDL_RaiseWindow(form_.Window());
    GiveKeyboardFocus(form_.Window());
    std::optional<Outcome> outcome;
    SDL_Event event;
    while (!outcome) {
        if (!SDL_WaitEvent(&event)) {
            // Hidden before the throw too, so that no unanswered box stays on the screen.
            SDL_HideWindow(form_.Window());
            throw Error(std::string("cannot wait for events: ") + SDL_GetError());
        }
        outcome = Route(event, others);
    }
    SDL_HideWindow(form_.Window());
    return *outcome;
}

std::optional<MessageDialog::Outcome> MessageDialog::Route(const SDL_Event& event,
                                                           const OtherEvents& others) {
    // Quit and reset events carry no window that WindowOf knows, so they are handled before the
    // comparison of IDs.
    if (event.type == SDL_EVENT_QUIT) {
        return Outcome::Abandoned;
    }
    if (event.type == SDL_EVENT_RENDER_TARGETS_RESET ||
        event.type == SDL_EVENT_RENDER_DEVICE_RESET) {
        // Every renderer has lost its textures, the box's and the others' alike.
        form_.HandleEvent(event);
        return others(event) ? std::nullopt : std::optional(Outcome::Abandoned);
    }
    const uint32_t window = WindowOf(event);
    if (window != form_.WindowId()) {
        // Keys belong to the box wherever the platform sent them: the box has the focus.
        if (event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP) {
            return std::nullopt;
        }
        return others(event) ? std::nullopt : std::optional(Outcome::Abandoned);
    }
    // A key press ends here and never reaches the form; a key that does not close the box is
    // swallowed.
    if (event.type == SDL_EVENT_KEY_DOWN) {
        return ClosesTheBox(event.key.key) ? std::optional(Outcome::Confirmed) : std::nullopt;
    }
    // The button's state is compared across HandleEvent, so the box is repainted here only when
    // the button's look has changed.
    const bool wasSunken = ok_.Sunken();
    form_.HandleEvent(event);
    if (form_.Closed() || clicked_) {
        return Outcome::Confirmed;
    }
    if (ok_.Sunken() != wasSunken) {
        form_.Repaint();
    }
    return std::nullopt;
}

// With no owner, other windows' events are dropped and the box stays open.
void MessageDialog::RunOver(Form* owner) {
    const Outcome outcome = Run([owner](const SDL_Event& event) {
        if (owner == nullptr) {
            return true;
        }
        // Mouse and text events for the owner stop here, which makes the box modal, while window
        // events still let it redraw or close.
        if (IsWindowEvent(event) || event.type == SDL_EVENT_RENDER_TARGETS_RESET ||
            event.type == SDL_EVENT_RENDER_DEVICE_RESET) {
            owner->HandleEvent(event);
        }
        // An owner closed meanwhile takes the box down with it, as Abandoned.
        return !owner->Closed();
    });
    // Route has consumed the quit event, so closing the owner is what carries the request on:
    // Application::Run leaves its loop when it finds the main form closed.
    if (outcome == Outcome::Abandoned && owner != nullptr) {
        owner->Close();
    }
}

}  // namespace kostibal::ui
