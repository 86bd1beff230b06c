// libFuzzer target: the input's bytes become SDL events for the real game window, headless (SDL's
// offscreen driver), and every drawn frame and the board after every event are checked.
//
// Each input plays a TForm1 on one application, from the start board or, when the first byte
// is odd, with the square one push from the win box. The window is kept from one input to the
// next while it stays open, and set back as a fresh one starts. An event is one operation byte and
// its operands; its low four bits say what it is:
//   0-3   pointer motion         4-5  a button goes down   6-7  a button goes up
//   8     a window event         9    a request to quit (only when its operand byte is 0)
//   10    the renderer's textures or device lost           11   a key
//   12-13 motion over another window                       14-15 nothing: the loop goes idle
// Bits 4-5 of a pointer event say where: a step from the last point, a piece's corner or edge
// give or take a pixel and a fraction of one, anywhere in a wide area around the window, or any
// 16-bit point.
// The loop takes every queued event and then idles, running a slide to its end. While a slide
// runs, each frame it draws may let the next event in (one byte decides), so that events land
// between the steps of a slide. A win box takes a mode byte, a count and that many events: the
// system's box (its events wait behind it, as SDL's own box leaves them) or the layer's own
// MessageDialog, which then handles them, OK and its keys included, before it is closed.
// Bit 6 of a button event loses it on the way, as SDL loses a press it believes no change or a
// release made over another program's window; the pointer's real buttons, which the layer may
// ask for, follow every button event, lost or not.
//
// Besides the board, the layer's own rules are checked at every pointer event a control gets:
// a left press captures the control under the pointer, and everything goes to it until the
// left button's release ends the capture; no control gets a left release without its press;
// the box closes only on a click on OK, a key that closes it, a close box, or an ending.
// Each frame is checked where it is drawn, against an owner map of the field made from the
// logic's pieces; at start the check is shown a frame misdrawn on purpose, which it must catch.
#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoardWatch.h"
#include "FuzzBytes.h"
#include "PieceTiles.h"
#include "Unit1.h"
#include "ui/Button.h"
#include "ui/desktop/MessageDialog.h"

namespace kostibal {
namespace {

using testing::BoardWatch;

// Totals over the whole run, printed with their rates when the process ends.
struct RunTotals {
    uint64_t Inputs = 0;
    uint64_t Events = 0;
    uint64_t Frames = 0;
    uint64_t Boxes = 0;
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};
RunTotals totals;

void PrintTotals() {
    const double seconds = std::max(
        1e-3,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - totals.Start).count());
    std::fprintf(stderr,
                 "window fuzzer: %llu inputs, %llu events, %llu frames checked, %llu boxes in "
                 "%.1f s: %.0f inputs/s, %.0f events/s\n",
                 static_cast<unsigned long long>(totals.Inputs),
                 static_cast<unsigned long long>(totals.Events),
                 static_cast<unsigned long long>(totals.Frames),
                 static_cast<unsigned long long>(totals.Boxes), seconds, totals.Inputs / seconds,
                 totals.Events / seconds);
}

std::unique_ptr<ui::Application> application;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "window fuzzer: %s\n", what.c_str());
    std::abort();
}

using fuzz::Bytes;

// SDL 3 paces a renderer that cannot wait for the display by sleeping at each present, at the
// display's rate: the fuzzer would see no more than sixty frames a second.
void Unpaced(ui::Form& form) {
    if (!SDL_SetRenderVSync(form.Renderer(), 0)) {
        Fail(std::string("cannot draw unpaced: ") + SDL_GetError());
    }
}

uint32_t Packed(ui::Color c) { return uint32_t{c.R} << 16 | uint32_t{c.G} << 8 | c.B; }

// Added last to the main form, so that it paints after everything else: it looks at each
// frame where it is drawn, before it is presented, and compares it with where the logic says
// the pieces stand. Its bounds are empty, so no pointer event ever reaches it.
class FrameCheck : public ui::Control {
public:
    using FaultHandler = std::function<void(const std::string& fault)>;

    FrameCheck(const Puzzle& puzzle, std::function<void()> afterFrame, FaultHandler onFault)
        : puzzle_(puzzle), afterFrame_(std::move(afterFrame)), onFault_(std::move(onFault)) {
        for (std::size_t i = 0; i < PieceCount; ++i) {
            const TileColors colours = ColorsOf(puzzle_.Pieces()[i].TileKind);
            pieceColours_[i] = {Packed(colours.Face), Packed(colours.Dark), Packed(colours.Light)};
        }
        std::size_t n = 0;
        for (Tile tile : {Tile::Yellow, Tile::Red, Tile::Blue, Tile::Green}) {
            const TileColors colours = ColorsOf(tile);
            for (ui::Color c : {colours.Face, colours.Dark, colours.Light}) {
                tileColours_[n++] = Packed(c);
            }
        }
    }

    void Paint(SDL_Renderer* renderer) override {
        ++totals.Frames;
        const std::string fault = Fault(renderer);
        if (!fault.empty()) {
            onFault_(fault);
        }
        afterFrame_();
    }

private:
    static constexpr int32_t FieldWidth = BoardGeometry::FieldRight - BoardGeometry::FieldLeft;
    static constexpr int32_t FieldHeight = BoardGeometry::FieldBottom - BoardGeometry::FieldTop;

    // Left out of the coverage that guides the fuzzer: its branches say nothing of the game's,
    // and tracing them took most of a frame's time.
    __attribute__((no_sanitize("coverage"))) std::string Fault(SDL_Renderer* renderer) {
        std::string fault = testing::BoardFault(puzzle_);
        if (!fault.empty()) {
            return "a frame drew an illegal board: " + fault;
        }
        // The field is looked at where the software renderer drew it, in the window's own
        // surface, with no read-back; one device pixel of each block is looked at.
        if (!SDL_FlushRenderer(renderer)) {
            return std::string("cannot finish the frame: ") + SDL_GetError();
        }
        const SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetRenderWindow(renderer));
        if (surface == nullptr) {
            return std::string("cannot find the frame: ") + SDL_GetError();
        }
        const SDL_PixelFormatDetails* format = SDL_GetPixelFormatDetails(surface->format);
        if (format == nullptr || format->bytes_per_pixel != 4 || format->Rmask != 0xFF0000 ||
            format->Gmask != 0xFF00 || format->Bmask != 0xFF) {
            return std::string("the frame is drawn in ") + SDL_GetPixelFormatName(surface->format) +
                   ", not in 32-bit RGB";
        }
        const int scale = std::max(1, surface->w / BoardGeometry::ClientWidth);
        frame_ = static_cast<const uint32_t*>(surface->pixels);
        rowPixels_ = surface->pitch / 4;
        scale_ = scale;
        // Which piece the logic says covers each pixel of the field, -1 for none.
        owners_.assign(static_cast<std::size_t>(FieldWidth) * FieldHeight, -1);
        for (std::size_t i = 0; i < PieceCount; ++i) {
            const Piece& piece = puzzle_.Pieces()[i];
            const int32_t left = piece.Left - BoardGeometry::FieldLeft;
            const int32_t top = piece.Top - BoardGeometry::FieldTop;
            for (int32_t y = top; y < top + piece.Height; ++y) {
                std::fill_n(owners_.begin() + (static_cast<std::ptrdiff_t>(y) * FieldWidth + left),
                            piece.Width, static_cast<int8_t>(i));
            }
        }
        int32_t x = 0, y = 0;
        if (!Mismatch(x, y)) {
            return "";
        }
        return Describe(x, y);
    }

    // The first pixel looked at that does not show what the owner map says stands there.
    // Every pixel of a piece shows its tile; a pixel of the field that no piece covers shows
    // none. Rows and columns are sampled, and every pixel along each piece's edges, inside and
    // out, is looked at: some ten thousand a frame, so kept plain.
    __attribute__((no_sanitize("coverage"))) bool Mismatch(int32_t& x, int32_t& y) const {
        for (y = BoardGeometry::FieldTop; y < BoardGeometry::FieldBottom; y += 7) {
            for (x = BoardGeometry::FieldLeft; x < BoardGeometry::FieldRight; x += 7) {
                if (!Shows(x, y)) {
                    return true;
                }
            }
        }
        for (const Piece& piece : puzzle_.Pieces()) {
            const int32_t right = piece.Left + piece.Width, bottom = piece.Top + piece.Height;
            const int32_t rows[] = {piece.Top - 1, piece.Top, bottom - 1, bottom};
            const int32_t columns[] = {piece.Left - 1, piece.Left, right - 1, right};
            for (x = piece.Left - 1; x <= right; ++x) {
                for (int32_t row : rows) {
                    if (!Shows(x, y = row)) {
                        return true;
                    }
                }
            }
            for (y = piece.Top; y < bottom; ++y) {
                for (int32_t column : columns) {
                    if (!Shows(x = column, y)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // Whether the frame's pixel at client (x, y) shows what the owner map says stands there;
    // outside the field, always.
    __attribute__((no_sanitize("coverage"))) bool Shows(int32_t x, int32_t y) const {
        const int32_t fx = x - BoardGeometry::FieldLeft, fy = y - BoardGeometry::FieldTop;
        if (fx < 0 || fx >= FieldWidth || fy < 0 || fy >= FieldHeight) {
            return true;
        }
        const uint32_t c =
            frame_[static_cast<std::size_t>(y * scale_) * rowPixels_ + x * scale_] & 0xFFFFFF;
        const int8_t owner = owners_[static_cast<std::size_t>(fy) * FieldWidth + fx];
        if (owner < 0) {
            for (uint32_t tile : tileColours_) {
                if (c == tile) {
                    return false;
                }
            }
            return true;
        }
        for (uint32_t own : pieceColours_[static_cast<std::size_t>(owner)]) {
            if (c == own) {
                return true;
            }
        }
        return false;
    }

    std::string Describe(int32_t x, int32_t y) const {
        const std::string at = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        const int8_t owner =
            owners_[static_cast<std::size_t>(y - BoardGeometry::FieldTop) * FieldWidth +
                    (x - BoardGeometry::FieldLeft)];
        if (owner < 0) {
            return "the frame shows a piece's colour at " + at + " where no piece stands";
        }
        const Piece& piece = puzzle_.Pieces()[static_cast<std::size_t>(owner)];
        return "the frame does not show " + std::string(piece.Name) + " at " + at +
               ", where it stands at (" + std::to_string(piece.Left) + ", " +
               std::to_string(piece.Top) + ")";
    }

    const Puzzle& puzzle_;
    std::function<void()> afterFrame_;
    FaultHandler onFault_;
    std::array<std::array<uint32_t, 3>, PieceCount> pieceColours_{};
    std::array<uint32_t, 12> tileColours_{};
    const uint32_t* frame_ = nullptr;  // the frame being checked, scale_ device pixels a pixel
    int rowPixels_ = 0;
    int scale_ = 1;
    // Shared by every check, so that no input pays for allocating it anew.
    static inline std::vector<int8_t> owners_;
};

// Watches every pointer event that reaches a control of one form against the layer's rules
// for the left button's capture. The form's own word on the capture is compared at every
// event a control gets and wherever the caller knows at most one event has passed (Sync);
// a press on the bare form reaches no control, and is learnt from it there.
class PointerWatch {
public:
    // Wraps the handlers of every control of form; with synced false, the caller cannot
    // compare after every event, and only the release rule is checked.
    PointerWatch(ui::Form& form, bool synced) : form_(form), synced_(synced) {
        for (ui::Control* control : form.Controls()) {
            Wrap(*control, &ui::Control::OnMouseDown, Kind::Down);
            Wrap(*control, &ui::Control::OnMouseMove, Kind::Move);
            Wrap(*control, &ui::Control::OnMouseUp, Kind::Up);
        }
    }

    void Sync() {
        if (!synced_) {
            return;
        }
        if (form_.Capturing() && form_.Captor() == nullptr) {
            captor_ = nullptr;  // a press on the bare form, which reaches no control
            return;
        }
        if (form_.Capturing() && form_.Captor() != captor_) {
            Fail("the capture went to a control that had no left press");
        }
        if (!form_.Capturing() && captor_ != nullptr) {
            Fail("a capture ended without the left button's release");
        }
    }

private:
    enum class Kind { Down, Move, Up };

    void Wrap(ui::Control& control, ui::MouseHandler ui::Control::*handler, Kind kind) {
        control.*handler = [this, kind, original = control.*handler](ui::Control& sender,
                                                                     const ui::MouseEvent& e) {
            Note(sender, kind, e);
            if (original) {
                original(sender, e);
            }
        };
    }

    void Note(const ui::Control& sender, Kind kind, const ui::MouseEvent& e) {
        const ui::Bounds b = sender.GetBounds();
        const bool under = form_.ControlAt(b.X + e.X, b.Y + e.Y) == &sender;
        const bool left = kind != Kind::Move && e.Button == ui::MouseButton::Left;
        if (kind == Kind::Down && left) {
            if (!under) {
                Fail("a left press went to a control not under the pointer");
            }
            captor_ = &sender;
        } else if (captor_ != nullptr) {
            if (&sender != captor_) {
                Fail("a control got an event while another held the capture");
            }
            if (kind == Kind::Up && left) {
                captor_ = nullptr;
            }
        } else if (kind == Kind::Up && left) {
            Fail("a control got a left release without its press");
        } else if (synced_ && !under) {
            Fail("a control got an event away from the pointer with no capture standing");
        }
        Sync();
    }

    ui::Form& form_;
    bool synced_;
    const ui::Control* captor_ = nullptr;  // who took the last left press, until its release
};

// The main window with the checks added to it, kept from one input to the next for as long as
// it stays open: making a window and drawing it the first time cost more than most inputs.
struct Rig {
    Rig() {
        Unpaced(form1.Form());
        form1.Form().Add(check);
        pointer.emplace(form1.Form(), true);
        form1.Show();
    }
    TForm1 form1{*application};
    std::function<void()> AfterFrame;  // the running input's
    FrameCheck check{form1.Board(),
                     [this] {
                         if (AfterFrame) {
                             AfterFrame();
                         }
                     },
                     [](const std::string& fault) { Fail(fault); }};
    std::optional<PointerWatch> pointer;  // made once the form has all its controls
};
std::unique_ptr<Rig> rig;

class Session {
public:
    explicit Session(Bytes& bytes) : bytes_(bytes), form1_(rig->form1), pointer_(*rig->pointer) {
        // The window as a fresh one starts: no slide, no button held, the pointer at the
        // origin, the start board and its caption.
        form1_.RemoveIdleHandler();
        form1_.Form().SetPointerButtons(Buttons());
        form1_.Form().EndModal();
        SDL_Event origin{};
        origin.type = SDL_EVENT_MOUSE_MOTION;
        origin.motion.windowID = mainId();
        form1_.Form().HandleEvent(origin);
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        form1_.Board().Pieces() = StartPieces();
        form1_.Board().Session() = PuzzleSession{};
        form1_.FormCreate();
        form1_.SetCaption("Kostibal");
        // The first byte picks the start: the game's, or the square one push from the box.
        if (bytes_.Next() % 2 == 1) {
            testing::PlaceNearWin(form1_.Board());
        }
        watch_.emplace(form1_.Board());
        rig->AfterFrame = [this] { AfterFrame(); };
        application->SetMessageBoxFunction([this](const std::string& text,
                                                  const std::string& caption,
                                                  std::string&) { return Box(text, caption); });
        form1_.Form().Repaint();
        Settle();
    }
    ~Session() { rig->AfterFrame = nullptr; }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Run() {
        while (!bytes_.Empty() && !form1_.Form().Closed()) {
            const uint8_t op = bytes_.Next();
            if ((op & 15) < 14) {
                Push(Decode(op, mainId()));
            }
            Settle();
        }
    }

private:
    uint32_t mainId() { return form1_.Form().WindowId(); }

    ui::PointerButtons Buttons() {
        return {[this] { return believed_; }, [this] { return real_; }};
    }

    // The loop until it would sleep, then the board as the player would find it.
    void Settle() {
        application->ProcessUntilIdle(form1_.Form());
        pointer_.Sync();
        const std::string fault =
            watch_->Fault(form1_.Form().Caption(), application->HasIdleHandler());
        if (!fault.empty()) {
            Fail(fault);
        }
    }

    void Push(std::optional<SDL_Event> event) {
        if (event) {
            ++totals.Events;
            if (!SDL_PushEvent(&*event)) {
                Fail(std::string("cannot queue an event: ") + SDL_GetError());
            }
        }
    }

    // A frame is drawn after at most one event since the last: the capture is compared there.
    void AfterFrame() {
        pointer_.Sync();
        if (form1_.Board().SlideRunning()) {
            BetweenSteps();
        }
    }

    void BetweenSteps() {
        if (!bytes_.Empty() && bytes_.Next() % 4 == 0) {
            const uint8_t op = bytes_.Next();
            if ((op & 15) < 14) {
                Push(Decode(op, mainId()));
            }
        }
    }

    bool Box(const std::string& text, const std::string& caption) {
        ++totals.Boxes;
        const bool own = bytes_.Next() % 2 == 1;
        const int count = bytes_.Next() % 8;
        if (!own) {
            for (int i = 0; i < count && !bytes_.Empty(); ++i) {
                Push(Decode(bytes_.Next(), mainId()));
            }
            return true;
        }
        ui::MessageDialog dialog(text, caption, application->DesktopScale());
        Unpaced(dialog.Window());
        const uint32_t boxId = dialog.Window().WindowId();
        dialog.Window().SetPointerButtons(Buttons());
        const PointerWatch watch(dialog.Window(), false);
        bool clicked = false;
        for (ui::Control* control : dialog.Window().Controls()) {
            if (auto* ok = dynamic_cast<ui::Button*>(control)) {
                ok->OnClick = [&clicked, original = ok->OnClick] {
                    clicked = true;
                    original();
                };
            }
        }
        // What the box will take, in order: what waited already, then these events.
        std::vector<SDL_Event> sequence(static_cast<std::size_t>(std::max(
            0, SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_EVENT_FIRST, SDL_EVENT_LAST))));
        SDL_PeepEvents(sequence.data(), static_cast<int>(sequence.size()), SDL_PEEKEVENT,
                       SDL_EVENT_FIRST, SDL_EVENT_LAST);
        const auto send = [&](std::optional<SDL_Event> event) {
            if (event) {
                sequence.push_back(*event);
                Push(event);
            }
        };
        for (int i = 0; i < count && !bytes_.Empty(); ++i) {
            // Half of the events are meant for the box, the rest for the main window.
            const uint8_t op = bytes_.Next();
            send(Decode(op, (op & 0x80) != 0 ? boxId : mainId()));
        }
        // Whatever the events did, the player then presses Return on the box.
        SDL_Event ok{};
        ok.type = SDL_EVENT_KEY_DOWN;
        ok.key.windowID = boxId;
        ok.key.down = true;
        ok.key.key = SDLK_RETURN;
        send(ok);
        // Behind them a mark, which tells how far the box read.
        SDL_Event mark{};
        mark.type = SDL_EVENT_USER;
        Push(mark);
        dialog.RunOver(application->MainForm());
        CheckBoxEnd(sequence, boxId, clicked);
        return true;
    }

    // The box closes on the first event that closes it, and on no other.
    void CheckBoxEnd(const std::vector<SDL_Event>& sequence, uint32_t boxId, bool clicked) {
        std::vector<SDL_Event> left(sequence.size() + 1);
        const int waiting = SDL_PeepEvents(left.data(), static_cast<int>(left.size()),
                                           SDL_PEEKEVENT, SDL_EVENT_FIRST, SDL_EVENT_LAST);
        std::size_t unread = 0;
        while (static_cast<int>(unread) < waiting && left[unread].type != SDL_EVENT_USER) {
            ++unread;
        }
        if (static_cast<int>(unread) == waiting) {
            Fail("the box stayed open past a Return on it");
        }
        SDL_FlushEvent(SDL_EVENT_USER);
        const std::size_t read = sequence.size() - unread;
        const auto closes = [&](const SDL_Event& e) {
            switch (e.type) {
                case SDL_EVENT_QUIT: return true;
                case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
                    return e.window.windowID == boxId || e.window.windowID == mainId();
                case SDL_EVENT_KEY_DOWN: {
                    const SDL_Keycode key = e.key.key;
                    return e.key.windowID == boxId && (key == SDLK_RETURN || key == SDLK_KP_ENTER ||
                                                       key == SDLK_SPACE || key == SDLK_ESCAPE);
                }
                default: return false;
            }
        };
        for (std::size_t i = 0; i + 1 < read; ++i) {
            if (closes(sequence[i])) {
                Fail("the box stayed open after an event that closes it");
            }
        }
        const SDL_Event& last = sequence[read - 1];
        const bool click =
            clicked && last.type == SDL_EVENT_MOUSE_BUTTON_UP && last.button.windowID == boxId;
        if (clicked != click || !(closes(last) || click)) {
            Fail("the box closed on an event that is no click, no key of its and no ending");
        }
    }

    std::optional<SDL_Event> Decode(uint8_t op, uint32_t window) {
        SDL_Event event{};
        const int kind = op & 15;
        if (kind < 4 || kind == 12 || kind == 13) {
            event.type = SDL_EVENT_MOUSE_MOTION;
            event.motion.windowID = kind < 4 ? window : (kind == 12 ? 0 : window + 1);
            Where(op, event.motion.x, event.motion.y);
            event.motion.state = bytes_.Next() & 7;
        } else if (kind < 8) {
            const bool down = kind < 6;
            event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
            event.button.windowID = window;
            const uint8_t which = bytes_.Next();
            // Mostly the three buttons the game knows; now and then any other number.
            event.button.button = which < 240 ? static_cast<uint8_t>(1 + which % 3) : which;
            event.button.down = down;
            event.button.clicks = static_cast<uint8_t>(1 + (which >> 6));
            Where(op, event.button.x, event.button.y);
            const uint32_t mask =
                event.button.button <= SDL_BUTTON_X2 ? SDL_BUTTON_MASK(event.button.button) : 0;
            real_ = down ? real_ | mask : real_ & ~mask;
            if ((op & 0x40) != 0) {
                return std::nullopt;  // lost on the way: SDL goes on believing what it did
            }
            believed_ = down ? believed_ | mask : believed_ & ~mask;
        } else if (kind == 8) {
            static constexpr SDL_EventType windowEvents[] = {
                SDL_EVENT_WINDOW_SHOWN,
                SDL_EVENT_WINDOW_HIDDEN,
                SDL_EVENT_WINDOW_EXPOSED,
                SDL_EVENT_WINDOW_MOVED,
                SDL_EVENT_WINDOW_RESIZED,
                SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED,
                SDL_EVENT_WINDOW_MINIMIZED,
                SDL_EVENT_WINDOW_MAXIMIZED,
                SDL_EVENT_WINDOW_RESTORED,
                SDL_EVENT_WINDOW_MOUSE_ENTER,
                SDL_EVENT_WINDOW_MOUSE_LEAVE,
                SDL_EVENT_WINDOW_FOCUS_GAINED,
                SDL_EVENT_WINDOW_FOCUS_LOST,
                SDL_EVENT_WINDOW_HIT_TEST,
                SDL_EVENT_WINDOW_ICCPROF_CHANGED,
                SDL_EVENT_WINDOW_DISPLAY_CHANGED,
                SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED,
                SDL_EVENT_WINDOW_OCCLUDED};
            const uint8_t which = bytes_.Next();
            // The close box now and then: it ends the game.
            event.type = which == 255 ? SDL_EVENT_WINDOW_CLOSE_REQUESTED
                                      : windowEvents[which % std::size(windowEvents)];
            event.window.windowID = window;
            event.window.data1 = bytes_.Next16();
            event.window.data2 = bytes_.Next16();
        } else if (kind == 9) {
            if (bytes_.Next() != 0) {
                return std::nullopt;
            }
            event.type = SDL_EVENT_QUIT;
        } else if (kind == 10) {
            event.type = (op & 16) != 0 ? SDL_EVENT_RENDER_DEVICE_RESET
                                        : SDL_EVENT_RENDER_TARGETS_RESET;
        } else {
            static constexpr SDL_Keycode keys[] = {SDLK_RETURN,   SDLK_SPACE, SDLK_ESCAPE,
                                                   SDLK_KP_ENTER, SDLK_A,     SDLK_F4};
            const bool up = (op & 16) != 0;
            event.type = up ? SDL_EVENT_KEY_UP : SDL_EVENT_KEY_DOWN;
            event.key.windowID = window;
            event.key.down = !up;
            event.key.key = keys[bytes_.Next() % std::size(keys)];
        }
        return event;
    }

    // In client pixels, which SDL 3 gives in fractions of a pixel.
    void Where(uint8_t op, float& x, float& y) {
        switch ((op >> 4) & 3) {
            case 0:
                x = lastX_ + static_cast<int8_t>(bytes_.Next());
                y = lastY_ + static_cast<int8_t>(bytes_.Next());
                break;
            case 1: {
                const Piece& piece = form1_.Board().Pieces()[bytes_.Next() % PieceCount];
                const uint8_t where = bytes_.Next();
                const int32_t xs[] = {piece.Left, piece.Left + piece.Width / 2,
                                      piece.Left + piece.Width};
                const int32_t ys[] = {piece.Top, piece.Top + piece.Height / 2,
                                      piece.Top + piece.Height};
                // The byte's top bits move the point on by quarters of a pixel: a point a
                // fraction past a piece's edge lies in the pixel it has not yet left.
                const float fraction = static_cast<float>(where / 81) / 4;
                x = static_cast<float>(xs[where % 3] + (where / 3) % 3 - 1) + fraction;
                y = static_cast<float>(ys[(where / 9) % 3] + (where / 27) % 3 - 1) + fraction;
                break;
            }
            case 2:
                x = static_cast<float>(bytes_.Next16() % 700 - 150);
                y = static_cast<float>(bytes_.Next16() % 800 - 150);
                break;
            default:
                x = bytes_.Next16();
                y = bytes_.Next16();
                break;
        }
        lastX_ = std::clamp(x, -1000.0F, 1400.0F);
        lastY_ = std::clamp(y, -1000.0F, 1500.0F);
    }

    Bytes& bytes_;
    TForm1& form1_;
    PointerWatch& pointer_;
    std::optional<BoardWatch> watch_;  // made once the start board is laid
    float lastX_ = 200, lastY_ = 250;
    uint32_t believed_ = 0;  // the buttons SDL believes held, from the events it sent
    uint32_t real_ = 0;      // the buttons the pointer really holds
};

// Paints over the board as a faulty window would: nothing, a piece one pixel to the right of
// where it stands, or a piece's colour on an empty cell of the start board.
class Misdraw : public ui::Control {
public:
    enum class Fault { None, PieceShifted, ColourOnEmptyCell };
    explicit Misdraw(const Puzzle& puzzle) : puzzle_(puzzle) {}
    Fault Kind = Fault::None;

    void Paint(SDL_Renderer* renderer) override {
        const Piece& piece = puzzle_.Pieces()[0];
        const ui::Color face = ColorsOf(piece.TileKind).Face;
        const auto fill = [&](float x, float y, float w, float h, ui::Color c) {
            const SDL_FRect rect{x, y, w, h};
            SDL_SetRenderDrawColor(renderer, c.R, c.G, c.B, 255);
            SDL_RenderFillRect(renderer, &rect);
        };
        if (Kind == Fault::PieceShifted) {
            fill(piece.Left, piece.Top, 1, piece.Height, ui::ButtonFace);
            fill(piece.Left + piece.Width, piece.Top, 1, piece.Height, face);
        } else if (Kind == Fault::ColourOnEmptyCell) {
            fill(150, 450, 7, 7, face);
        }
    }

private:
    const Puzzle& puzzle_;
};

// The check is shown a frame drawn right and two drawn wrong before any input: it must pass
// the one and catch the others.
void CheckTheFrameCheck() {
    TForm1 form1(*application);
    Misdraw misdraw(form1.Board());
    std::string caught;
    FrameCheck check(
        form1.Board(), [] {}, [&](const std::string& fault) { caught = fault; });
    form1.Form().Add(misdraw);
    form1.Form().Add(check);
    for (Misdraw::Fault fault :
         {Misdraw::Fault::None, Misdraw::Fault::PieceShifted, Misdraw::Fault::ColourOnEmptyCell}) {
        misdraw.Kind = fault;
        caught.clear();
        form1.Form().Repaint();
        if (fault == Misdraw::Fault::None && !caught.empty()) {
            Fail("the frame check faults a frame drawn right: " + caught);
        }
        if (fault != Misdraw::Fault::None && caught.empty()) {
            Fail("the frame check misses a misdrawn piece");
        }
    }
    totals.Frames = 0;
}

}  // namespace
}  // namespace kostibal

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // No system box to be had, headless; the replacement below stands in for it anyway.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    kostibal::application = std::make_unique<kostibal::ui::Application>();
    kostibal::CheckTheFrameCheck();
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    std::atexit([] {
        kostibal::PrintTotals();
        kostibal::rig.reset();
        kostibal::application.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ++kostibal::totals.Inputs;
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    if (!kostibal::rig) {
        kostibal::rig = std::make_unique<kostibal::Rig>();
    }
    {
        kostibal::Bytes bytes(data, size);
        kostibal::Session session(bytes);
        session.Run();
    }
    // A window closed is made anew for the next input, on the same application: nothing of
    // this one may stay.
    if (kostibal::rig->form1.Form().Closed()) {
        kostibal::rig.reset();
        if (kostibal::application->HasIdleHandler()) {
            kostibal::Fail("a window gone in the middle of a slide left its idle handler behind");
        }
    }
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    return 0;
}
