// A top-level window with a fixed client area, its controls, and pointer delivery to them.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Basics.h"
#include "Bitmap.h"
#include "Control.h"

namespace kostibal::ui {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};

// Where a form learns the state of the pointer's buttons, in SDL's button masks: what SDL
// believes held, and what the pointer really holds. SDL's own by default; tests stand in for
// both, since SDL's offscreen driver has no pointer.
struct PointerButtons {
    std::function<uint32_t()> Believed = [] { return SDL_GetMouseState(nullptr, nullptr); };
    std::function<uint32_t()> Real = [] { return SDL_GetGlobalMouseState(nullptr, nullptr); };
};

// The room a window's frame takes beside its client area, in pixels at scale 1: its borders and
// a title bar, which a scaled desktop scales with everything else.
inline constexpr int FrameAllowanceWidth = 8;
inline constexpr int FrameAllowanceHeight = 40;

// The scale for a client area of clientWidth x clientHeight on a display whose usable area is
// usableWidth x usableHeight: wanted where the window and its frame fit there, else the largest
// quarter below it that fits, never less than 1. An unknown usable area (0) fits anything.
double FittingScale(double wanted, int clientWidth, int clientHeight, int usableWidth,
                    int usableHeight);

// A window of fixed size whose client area is drawn from its controls. Pointer events go to the
// control under the pointer; a left press captures the pointer to the pressed control until the
// left button goes up.
class Form {
public:
    struct Options {
        std::string Caption;
        int ClientWidth = 0;
        int ClientHeight = 0;
        int Left = SDL_WINDOWPOS_UNDEFINED;  // of the outer frame, where the window manager allows
        int Top = SDL_WINDOWPOS_UNDEFINED;
        Color Background = ButtonFace;
        // Device pixels per client pixel where the platform does not scale windows itself,
        // fractions included: the window is that much larger, while positions, sizes and
        // pointer events stay in client pixels. Where the window would not fit its display at
        // this scale, it gets the largest that fits (see FittingScale).
        double Scale = 1;
    };

    // Creates the window hidden, with a renderer; throws Error when either cannot be had.
    explicit Form(const Options& options);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form();

    // Adds a control on top of those added before; the form does not own it.
    void Add(Control& control);
    void SetCaption(const std::string& caption);
    const std::string& Caption() const { return caption_; }
    int ClientWidth() const { return options_.ClientWidth; }
    int ClientHeight() const { return options_.ClientHeight; }
    // Device pixels per client pixel that the layer applies: the asked scale, or the largest
    // that fits the display.
    double Scale() const { return options_.Scale; }
    void SetIcon(const Bitmap& icon);
    // Maps the window, moves its frame to the asked position and draws it.
    void Show();

    // Draws the whole client area and presents it before returning.
    void Repaint();
    // Draws the client area without presenting it and reads it back, row by row.
    std::vector<Color> Snapshot();
    // Frames presented since the form was created.
    uint64_t FramesPresented() const { return frames_; }

    // Handles one event meant for this form.
    void HandleEvent(const SDL_Event& event);
    // After a modal box: pointer events queued while it was open are dropped, and every button
    // held when it opened counts as released.
    void EndModal();
    // Replaces where the form learns the pointer's buttons.
    void SetPointerButtons(PointerButtons buttons) { pointerButtons_ = std::move(buttons); }

    void Close() { closed_ = true; }
    bool Closed() const { return closed_; }

    // Whether a left press's capture stands, and who holds it (nullptr: the bare form).
    bool Capturing() const { return capturing_; }
    const Control* Captor() const { return captured_; }
    // The topmost control whose bounds contain the client point, or nullptr.
    Control* ControlAt(int x, int y) const;
    // Every control added, in the order they are painted.
    const std::vector<Control*>& Controls() const { return controls_; }
    SDL_Window* Window() const { return window_.get(); }
    SDL_Renderer* Renderer() const { return renderer_.get(); }
    uint32_t WindowId() const { return windowId_; }

private:
    // Brings the pointer events of this form's window into client pixels as SDL queues them,
    // the ones the platform makes and the ones a program pushes alike; SDL leaves them in the
    // window's own coordinates.
    static bool SDLCALL ToClientPixels(void* form, SDL_Event* event);
    // Where the layer scales the window itself (Windows), a window moved to a monitor of another
    // density takes that monitor's scale, the largest that fits it as at the start, and so keeps
    // its size in the desktop's units.
    void FollowDisplayScale();
    void Draw();
    // The button goes down at the last pointer position; a left press captures the pointer.
    void Press(MouseButton button, int clicks);
    // The button goes up at the last pointer position; a left release ends the capture. A
    // release of a button the form does not hold reaches nobody.
    void Release(MouseButton button);
    // Buttons SDL wrongly believes held, and their next presses, found from the pointer's real
    // state.
    void NoteButtonsReleasedUnseen(uint32_t believed);
    void CatchUpMissedPresses();
    // Makes the press SDL posted for no window, if one waits, at the last pointer position.
    void MakeWindowlessPress();
    void Deliver(MouseHandler Control::*handler, Control* target, MouseButton button, int x, int y,
                 int clicks);

    Options options_;
    // Where the outer frame is to stand, in device pixels (or SDL's undefined or centred).
    int left_ = SDL_WINDOWPOS_UNDEFINED;
    int top_ = SDL_WINDOWPOS_UNDEFINED;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    uint32_t windowId_ = 0;
    std::string caption_;
    std::vector<Control*> controls_;
    uint64_t frames_ = 0;
    bool closed_ = false;
    PointerButtons pointerButtons_;

    bool capturing_ = false;       // the left button went down on this form and is still down
    Control* captured_ = nullptr;  // who took it; nullptr for the bare form
    uint8_t heldButtons_ = 0;      // Modifiers bits of the buttons pressed and not released
    uint8_t staleButtons_ = 0;     // released during a modal box behind SDL's back
    int lastX_ = 0;
    int lastY_ = 0;
    // A press SDL posted for no window, until the pointer's next position on this form says
    // where it was made.
    struct WindowlessPress {
        MouseButton Button;
        int Clicks;
    };
    std::optional<WindowlessPress> windowlessPress_;
};

}  // namespace kostibal::ui
