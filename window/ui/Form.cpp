// Window creation, drawing, and the routing of pointer events to controls.
#include "Form.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "DesktopScale.h"
#include "DevicePixels.h"
#include "Platform.h"

namespace kostibal::ui {

namespace {

std::optional<MouseButton> ButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return std::nullopt;
    }
}

constexpr MouseButton AllButtons[] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};

uint32_t SdlMaskOf(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return SDL_BUTTON_LMASK;
        case MouseButton::Right: return SDL_BUTTON_RMASK;
        case MouseButton::Middle: return SDL_BUTTON_MMASK;
    }
    return 0;
}

uint8_t BitOf(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return Modifiers::Left;
        case MouseButton::Right: return Modifiers::Right;
        case MouseButton::Middle: return Modifiers::Middle;
    }
    return 0;
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, nullptr);
    if (renderer == nullptr) {
        throw Error(std::string("cannot create a renderer: ") + SDL_GetError());
    }
    // Presenting in step with the display paces animation by the display alone; where the
    // renderer cannot wait for the display SDL paces it at the display's rate itself, and
    // where not even that can be had, the renderer goes on unpaced.
    if (!PlatformLoopAsksForVSync()) {
        SDL_SetRenderVSync(renderer, 1);
    }
    return renderer;
}

// The client pixel that a pointer coordinate lies in; left of or above the client area too.
int ClientPixel(float at) { return static_cast<int>(std::floor(at)); }

}  // namespace

double FittingScale(double wanted, int clientWidth, int clientHeight, int usableWidth,
                    int usableHeight) {
    wanted = std::max(1.0, wanted);
    const double frameWidth = clientWidth + FrameAllowanceWidth;
    const double frameHeight = clientHeight + FrameAllowanceHeight;
    if (usableWidth <= 0 || usableHeight <= 0 ||
        (frameWidth * wanted <= usableWidth && frameHeight * wanted <= usableHeight)) {
        return wanted;
    }
    // Quarters keep a client area of multiples of four on whole device pixels, so that no
    // seam between two pieces at rest rounds one way and its neighbour the other.
    const double fits = std::min(usableWidth / frameWidth, usableHeight / frameHeight);
    return std::clamp(std::floor(fits * 4) / 4, 1.0, wanted);
}

namespace {

bool Placed(int at) { return !SDL_WINDOWPOS_ISUNDEFINED(at) && !SDL_WINDOWPOS_ISCENTERED(at); }

int Scaled(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }

// The usable area of the display that the asked position lies on (the first display's where
// the platform places the window itself); empty where it cannot be had.
SDL_Rect UsableArea(const Form::Options& options) {
    SDL_DisplayID display = 0;
    if (Placed(options.Left) && Placed(options.Top)) {
        const SDL_Point at{Scaled(options.Left, options.Scale), Scaled(options.Top, options.Scale)};
        display = SDL_GetDisplayForPoint(&at);
    }
    if (display == 0) {
        display = SDL_GetPrimaryDisplay();
    }
    SDL_Rect usable{};
    if (!SDL_GetDisplayUsableBounds(display, &usable)) {
        return SDL_Rect{};
    }
    return usable;
}

// The scaled place of a window of length size whose frame adds frame, moved back as far as it
// must for the window to end within the usable area that starts at start and spans span.
int PlaceWithin(int place, int size, int frame, int start, int span) {
    if (span <= 0) {
        return place;
    }
    return std::max(start, std::min(place, start + span - size - frame));
}

}  // namespace

Form::Form(const Options& options) : options_(options), caption_(options.Caption) {
    const bool placed = Placed(options_.Left) && Placed(options_.Top);
    left_ = options_.Left;
    top_ = options_.Top;
    if (options_.Scale != 1) {
        const SDL_Rect usable = UsableArea(options_);
        const double scale = options_.Scale =
            FittingScale(options_.Scale, options_.ClientWidth, options_.ClientHeight, usable.w,
                         usable.h);
        if (placed) {
            // The window scaled where it was asked to stand may run off the screen: it then
            // moves in as far as it must.
            left_ = PlaceWithin(Scaled(options_.Left, scale), Scaled(options_.ClientWidth, scale),
                                Scaled(FrameAllowanceWidth, scale), usable.x, usable.w);
            top_ = PlaceWithin(Scaled(options_.Top, scale), Scaled(options_.ClientHeight, scale),
                               Scaled(FrameAllowanceHeight, scale), usable.y, usable.h);
        }
    }
    const double scale = options_.Scale;
    const SDL_PropertiesID props = SDL_CreateProperties();
    if (props == 0) {
        throw Error(std::string("cannot create a window: ") + SDL_GetError());
    }
    SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, caption_.c_str());
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, left_);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, top_);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER,
                          Scaled(options_.ClientWidth, scale));
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER,
                          Scaled(options_.ClientHeight, scale));
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_FLAGS_NUMBER,
                          static_cast<Sint64>(SDL_WINDOW_HIDDEN | PlatformWindowFlags()));
    window_.reset(SDL_CreateWindowWithProperties(props));
    SDL_DestroyProperties(props);
    if (!window_) {
        throw Error(std::string("cannot create a window: ") + SDL_GetError());
    }
    windowId_ = SDL_GetWindowID(window_.get());
    PlatformWindowCreated(window_.get());
    renderer_.reset(CreateRenderer(window_.get()));
    // The client area keeps its size in client pixels and is scaled up whole, to the layer's
    // scale and to the density of a display that SDL scales itself; pointer coordinates
    // arrive in client pixels too.
    if (!SDL_SetRenderLogicalPresentation(renderer_.get(), options_.ClientWidth,
                                          options_.ClientHeight,
                                          SDL_LOGICAL_PRESENTATION_LETTERBOX) ||
        !SDL_AddEventWatch(ToClientPixels, this)) {
        throw Error(std::string("cannot set the drawing size: ") + SDL_GetError());
    }
    MarkStartStep("window");
}

Form::~Form() { SDL_RemoveEventWatch(ToClientPixels, this); }

bool SDLCALL Form::ToClientPixels(void* form, SDL_Event* event) {
    SDL_ConvertEventToRenderCoordinates(static_cast<Form*>(form)->renderer_.get(), event);
    return true;
}

void Form::Add(Control& control) { controls_.push_back(&control); }

void Form::SetCaption(const std::string& caption) {
    if (caption != caption_) {
        caption_ = caption;
        SDL_SetWindowTitle(window_.get(), caption_.c_str());
    }
}

void Form::SetIcon(const Bitmap& icon) { SDL_SetWindowIcon(window_.get(), icon.Surface()); }

void Form::Show() {
    if (PlatformDrawsBeforeShowing()) {
        Repaint();
    }
    SDL_ShowWindow(window_.get());
    PlatformWindowShown(window_.get());
    // The asked position is that of the outer frame; SDL places the client area.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (Placed(left_) && Placed(top_) &&
        SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) &&
        (top != 0 || left != 0)) {
        SDL_SetWindowPosition(window_.get(), left_ + left, top_ + top);
    }
    Repaint();
}

void Form::FollowDisplayScale() {
    const std::optional<double> wanted = WindowDesktopScale(window_.get());
    if (!wanted) {
        return;
    }
    SDL_Rect usable{};
    const SDL_DisplayID display = SDL_GetDisplayForWindow(window_.get());
    if (display == 0 || !SDL_GetDisplayUsableBounds(display, &usable)) {
        usable = SDL_Rect{};
    }
    const double scale =
        FittingScale(*wanted, options_.ClientWidth, options_.ClientHeight, usable.w, usable.h);
    if (scale == options_.Scale) {
        return;
    }
    options_.Scale = scale;
    // The new pixels arrive as a change of the window's pixel size, which draws them.
    SDL_SetWindowSize(window_.get(), Scaled(options_.ClientWidth, scale),
                      Scaled(options_.ClientHeight, scale));
}

void Form::Draw() {
    SDL_Renderer* renderer = renderer_.get();
    const Color bg = options_.Background;
    SDL_SetRenderDrawColor(renderer, bg.R, bg.G, bg.B, 255);
    SDL_RenderClear(renderer);
    for (Control* control : controls_) {
        control->Paint(renderer);
    }
}

void Form::Repaint() {
    Draw();
    SDL_RenderPresent(renderer_.get());
    if (frames_ == 0) {
        MarkStartStep("presented");
    }
    ++frames_;
}

std::vector<Color> Form::Snapshot() {
    Draw();
    // Read in device pixels, the whole drawing area; of each client pixel's block the one under
    // its centre is kept, which is the client pixel whatever way a fractional scale rounds.
    const SDL_FPoint scale = DeviceScale(renderer_.get());
    const float scaleX = scale.x;
    const float scaleY = scale.y;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> read(
        SDL_RenderReadPixels(renderer_.get(), nullptr));
    std::unique_ptr<SDL_Surface, SurfaceDeleter> argb(
        read ? SDL_ConvertSurface(read.get(), SDL_PIXELFORMAT_ARGB8888) : nullptr);
    if (!argb || !SDL_LockSurface(argb.get())) {
        throw Error(std::string("cannot read the window back: ") + SDL_GetError());
    }
    const int deviceW = argb->w;
    const int deviceH = argb->h;
    std::vector<uint32_t> raw(static_cast<std::size_t>(deviceW) * deviceH);
    for (int y = 0; y < deviceH; ++y) {
        SDL_memcpy(&raw[static_cast<std::size_t>(y) * deviceW],
                   static_cast<const uint8_t*>(argb->pixels) +
                       static_cast<std::ptrdiff_t>(y) * argb->pitch,
                   static_cast<std::size_t>(deviceW) * 4);
    }
    SDL_UnlockSurface(argb.get());
    const int w = options_.ClientWidth;
    const int h = options_.ClientHeight;
    std::vector<Color> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = std::min(deviceW - 1, static_cast<int>((x + 0.5) * scaleX));
            const int dy = std::min(deviceH - 1, static_cast<int>((y + 0.5) * scaleY));
            const uint32_t p = raw[static_cast<std::size_t>(dy) * deviceW + dx];
            pixels[static_cast<std::size_t>(y) * w + x] =
                Color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                      static_cast<uint8_t>(p)};
        }
    }
    return pixels;
}

Control* Form::ControlAt(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->GetBounds().Contains(x, y)) {
            return *it;
        }
    }
    return nullptr;
}

void Form::Deliver(MouseHandler Control::*handler, Control* target, MouseButton button, int x,
                   int y, int clicks) {
    if (target == nullptr || !(target->*handler)) {
        return;
    }
    const SDL_Keymod keys = SDL_GetModState();
    Modifiers shift;
    shift.Bits = heldButtons_;
    shift.Bits |= (keys & SDL_KMOD_SHIFT) ? Modifiers::Shift : 0;
    shift.Bits |= (keys & SDL_KMOD_ALT) ? Modifiers::Alt : 0;
    shift.Bits |= (keys & SDL_KMOD_CTRL) ? Modifiers::Ctrl : 0;
    shift.Bits |= clicks >= 2 ? Modifiers::Double : 0;
    // Relative to where the control stands now: a moving control keeps the pointer's offset.
    const Bounds b = target->GetBounds();
    // Copied, so that a handler may replace the control's handlers while it runs.
    const MouseHandler call = target->*handler;
    call(*target, MouseEvent{button, shift, x - b.X, y - b.Y});
}

void Form::HandleEvent(const SDL_Event& event) {
    if (event.type >= SDL_EVENT_WINDOW_FIRST && event.type <= SDL_EVENT_WINDOW_LAST) {
        if (event.window.windowID != windowId_) {
            return;
        }
        switch (event.type) {
            case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED: FollowDisplayScale(); break;
            case SDL_EVENT_WINDOW_CLOSE_REQUESTED: closed_ = true; break;
            case SDL_EVENT_WINDOW_SHOWN:
            case SDL_EVENT_WINDOW_EXPOSED:
            case SDL_EVENT_WINDOW_RESTORED:
            // What is drawn follows the window's pixels. A move to an output of another density
            // arrives as new pixels, with SDL's presentation already fitted to them, and the
            // frame drawn for them renders the text anew at the new scale; a change of size or
            // of scale that leaves the pixels as they were needs no new frame.
            case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED: Repaint(); break;
            default: break;
        }
        return;
    }
    switch (event.type) {
        case SDL_EVENT_RENDER_DEVICE_RESET:
            for (Control* control : controls_) {
                control->ReleaseTextures();
            }
            Repaint();
            return;
        case SDL_EVENT_RENDER_TARGETS_RESET: Repaint(); return;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP: {
            // SDL posts some buttons for no window: in a page, the release of a drag that
            // took the pointer off the canvas; on the desktop, the presses and releases made
            // after a box of the system closes, until it finds the pointer's window again.
            // Only this form's window can have had them, as a button outside every window
            // reaches no program; left unheard, the drag would run on or the press be lost.
            const bool windowless = event.button.windowID == 0;
            if (!windowless && event.button.windowID != windowId_) {
                return;
            }
            const std::optional<MouseButton> button = ButtonOf(event.button.button);
            if (!button) {
                return;
            }
            MakeWindowlessPress();
            if (windowless && event.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
                // Its position is where SDL last had the pointer, before the box; the move SDL
                // posts as it finds the window again comes next, from where the press was made.
                windowlessPress_ = WindowlessPress{*button, event.button.clicks};
                return;
            }
            if (!windowless) {
                lastX_ = ClientPixel(event.button.x);
                lastY_ = ClientPixel(event.button.y);
            }
            const bool missedPress = (staleButtons_ & BitOf(*button)) != 0;
            staleButtons_ &= static_cast<uint8_t>(~BitOf(*button));
            if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
                Press(*button, event.button.clicks);
            } else {
                if (missedPress) {
                    Press(*button, 1);
                }
                Release(*button);
            }
            return;
        }
        case SDL_EVENT_MOUSE_MOTION: {
            if (event.motion.windowID != windowId_) {
                return;
            }
            if (windowlessPress_) {
                lastX_ = ClientPixel(event.motion.x);
                lastY_ = ClientPixel(event.motion.y);
                MakeWindowlessPress();
            }
            NoteButtonsReleasedUnseen(event.motion.state);
            // A press SDL dropped happened where the pointer was before this move.
            CatchUpMissedPresses();
            lastX_ = ClientPixel(event.motion.x);
            lastY_ = ClientPixel(event.motion.y);
            Control* target = capturing_ ? captured_ : ControlAt(lastX_, lastY_);
            Deliver(&Control::OnMouseMove, target, MouseButton::Left, lastX_, lastY_, 0);
            return;
        }
        default: return;
    }
}

void Form::EndModal() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_EVENT_MOUSE_MOTION, SDL_EVENT_MOUSE_WHEEL);
    windowlessPress_.reset();
    for (MouseButton button : AllButtons) {
        if ((heldButtons_ & BitOf(button)) != 0) {
            Release(button);
        }
    }
    staleButtons_ = 0;
    NoteButtonsReleasedUnseen(pointerButtons_.Believed());
}

void Form::NoteButtonsReleasedUnseen(uint32_t believed) {
    // SDL lets go of the pointer when a box opens or takes the keyboard, so a release made then
    // may reach another program's window, and SDL goes on believing the button held: it would
    // then drop the next real press of it as no change. A button SDL believes held that this
    // form does not hold is such a one unless the pointer really holds it; it is remembered,
    // and its next press is recognised from the pointer's real state instead.
    uint8_t suspects = 0;
    for (MouseButton button : AllButtons) {
        if ((believed & SdlMaskOf(button)) != 0 &&
            ((heldButtons_ | staleButtons_) & BitOf(button)) == 0) {
            suspects |= BitOf(button);
        }
    }
    if (suspects == 0) {
        return;
    }
    const uint32_t real = pointerButtons_.Real();
    for (MouseButton button : AllButtons) {
        if ((suspects & BitOf(button)) != 0 && (real & SdlMaskOf(button)) == 0) {
            staleButtons_ |= BitOf(button);
        }
    }
}

void Form::MakeWindowlessPress() {
    if (!windowlessPress_) {
        return;
    }
    const WindowlessPress press = *windowlessPress_;
    windowlessPress_.reset();
    staleButtons_ &= static_cast<uint8_t>(~BitOf(press.Button));
    Press(press.Button, press.Clicks);
}

void Form::CatchUpMissedPresses() {
    if (staleButtons_ == 0) {
        return;
    }
    const uint32_t real = pointerButtons_.Real();
    for (MouseButton button : AllButtons) {
        if ((staleButtons_ & BitOf(button)) != 0 && (real & SdlMaskOf(button)) != 0) {
            staleButtons_ &= static_cast<uint8_t>(~BitOf(button));
            Press(button, 1);
        }
    }
}

void Form::Press(MouseButton button, int clicks) {
    // A left press while a capture stands means its release was lost: start afresh.
    if (button == MouseButton::Left) {
        capturing_ = true;
        captured_ = ControlAt(lastX_, lastY_);
    }
    Control* target = capturing_ ? captured_ : ControlAt(lastX_, lastY_);
    heldButtons_ |= BitOf(button);
    Deliver(&Control::OnMouseDown, target, button, lastX_, lastY_, clicks);
}

void Form::Release(MouseButton button) {
    // Its press went to another window, or its release was counted already when a box closed:
    // a control would see a release without a press.
    if ((heldButtons_ & BitOf(button)) == 0) {
        return;
    }
    Control* target = capturing_ ? captured_ : ControlAt(lastX_, lastY_);
    heldButtons_ &= static_cast<uint8_t>(~BitOf(button));
    if (button == MouseButton::Left) {
        capturing_ = false;
        captured_ = nullptr;
    }
    Deliver(&Control::OnMouseUp, target, button, lastX_, lastY_, 1);
}

}  // namespace kostibal::ui
