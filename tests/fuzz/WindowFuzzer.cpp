// libFuzzer target: the input's bytes become SDL events for the real game window, headless (SDL's
// offscreen driver), and every drawn frame and the board after every event are checked.
//
// Each input plays a fresh TForm1 on one application, from the start board or, when the first
// byte is odd, with the square one push from the win box. An event is one operation byte and its
// operands; its low four bits say what it is:
//   0-3   pointer motion         4-5  a button goes down   6-7  a button goes up
//   8     a window event         9    a request to quit (only when its operand byte is 0)
//   10    the renderer's textures or device lost           11   a key
//   12-13 motion over another window                       14-15 nothing: the loop goes idle
// Bits 4-5 of a pointer event say where: a step from the last point, a piece's corner or edge
// give or take a pixel, anywhere in a wide area around the window, or any 16-bit point.
// The loop takes every queued event and then idles, running a slide to its end. While a slide
// runs, each frame it draws may let the next event in (one byte decides), so that events land
// between the steps of a slide. A win box takes a mode byte, a count and that many events: the
// system's box (its events wait behind it, as SDL's own box leaves them) or the layer's own
// MessageDialog, which then handles them, OK and its keys included, before it is closed.
#include <SDL.h>

#include <algorithm>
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
#include "ui/MessageDialog.h"

namespace kostibal {
namespace {

using testing::BoardWatch;

// Totals over the whole run, printed when the process ends.
struct RunTotals {
    uint64_t Inputs = 0;
    uint64_t Events = 0;
    uint64_t Frames = 0;
    uint64_t Boxes = 0;
};
RunTotals totals;

void PrintTotals() {
    std::fprintf(stderr,
                 "window fuzzer: %llu inputs, %llu events, %llu frames checked, %llu boxes\n",
                 static_cast<unsigned long long>(totals.Inputs),
                 static_cast<unsigned long long>(totals.Events),
                 static_cast<unsigned long long>(totals.Frames),
                 static_cast<unsigned long long>(totals.Boxes));
}

std::unique_ptr<ui::Application> application;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "window fuzzer: %s\n", what.c_str());
    std::abort();
}

using fuzz::Bytes;

bool IsTileColour(ui::Color c) {
    for (Tile tile : {Tile::Yellow, Tile::Red, Tile::Blue, Tile::Green}) {
        const TileColors colours = ColorsOf(tile);
        if (c == colours.Face || c == colours.Dark || c == colours.Light) {
            return true;
        }
    }
    return false;
}

// Added last to the main form, so that it paints after everything else: it reads back each
// frame before it is presented and compares it with where the logic says the pieces stand.
// Its bounds are empty, so no pointer event ever reaches it.
class FrameCheck : public ui::Control {
public:
    FrameCheck(const Puzzle& puzzle, std::function<void()> betweenSteps)
        : puzzle_(puzzle), betweenSteps_(std::move(betweenSteps)) {}

    void Paint(SDL_Renderer* renderer) override {
        ++totals.Frames;
        int width = 0, height = 0;
        if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
            Fail(std::string("cannot size the frame: ") + SDL_GetError());
        }
        pixels_.resize(static_cast<std::size_t>(width) * height);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(),
                                 width * 4) != 0) {
            Fail(std::string("cannot read the frame back: ") + SDL_GetError());
        }
        const int scale = std::max(1, width / BoardGeometry::ClientWidth);
        const auto at = [&](int32_t x, int32_t y) {
            const uint32_t p = pixels_[static_cast<std::size_t>(y * scale) * width + x * scale];
            return ui::Color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p)};
        };
        const std::string fault = testing::BoardFault(puzzle_);
        if (!fault.empty()) {
            Fail("a frame drew an illegal board: " + fault);
        }
        // Every pixel of a piece shows its tile; a pixel of the field that no piece covers shows
        // none. Rows and columns are sampled, and every pixel along each piece's edges, inside
        // and out, is looked at.
        const auto owner = [&](int32_t x, int32_t y) -> const Piece* {
            for (const Piece& piece : puzzle_.Pieces()) {
                if (piece.Contains(x, y)) {
                    return &piece;
                }
            }
            return nullptr;
        };
        const auto look = [&](int32_t x, int32_t y) {
            if (x < BoardGeometry::FieldLeft || x >= BoardGeometry::FieldRight ||
                y < BoardGeometry::FieldTop || y >= BoardGeometry::FieldBottom) {
                return;
            }
            const ui::Color c = at(x, y);
            const Piece* piece = owner(x, y);
            if (piece == nullptr) {
                if (IsTileColour(c)) {
                    Fail("the frame shows a piece's colour at (" + std::to_string(x) + ", " +
                         std::to_string(y) + ") where no piece stands");
                }
                return;
            }
            const TileColors colours = ColorsOf(piece->TileKind);
            if (!(c == colours.Face || c == colours.Dark || c == colours.Light)) {
                Fail("the frame does not show " + std::string(piece->Name) + " at (" +
                     std::to_string(x) + ", " + std::to_string(y) + "), where it stands at (" +
                     std::to_string(piece->Left) + ", " + std::to_string(piece->Top) + ")");
            }
        };
        for (int32_t y = BoardGeometry::FieldTop; y < BoardGeometry::FieldBottom; y += 7) {
            for (int32_t x = BoardGeometry::FieldLeft; x < BoardGeometry::FieldRight; x += 7) {
                look(x, y);
            }
        }
        for (const Piece& piece : puzzle_.Pieces()) {
            const int32_t right = piece.Left + piece.Width, bottom = piece.Top + piece.Height;
            for (int32_t x = piece.Left - 1; x <= right; ++x) {
                for (int32_t y : {piece.Top - 1, piece.Top, bottom - 1, bottom}) {
                    look(x, y);
                }
            }
            for (int32_t y = piece.Top; y < bottom; ++y) {
                for (int32_t x : {piece.Left - 1, piece.Left, right - 1, right}) {
                    look(x, y);
                }
            }
        }
        if (puzzle_.SlideRunning()) {
            betweenSteps_();
        }
    }

private:
    const Puzzle& puzzle_;
    std::function<void()> betweenSteps_;
    std::vector<uint32_t> pixels_;
};

class Session {
public:
    explicit Session(Bytes& bytes)
        : bytes_(bytes), check_(form1_.Board(), [this] { BetweenSteps(); }) {
        // The first byte picks the start: the game's, or the square one push from the box.
        if (bytes_.Next() % 2 == 1) {
            testing::PlaceNearWin(form1_.Board());
        }
        watch_.emplace(form1_.Board());
        form1_.Form().Add(check_);
        application->SetMessageBoxFunction([this](const std::string& text,
                                                  const std::string& caption,
                                                  std::string&) { return Box(text, caption); });
        form1_.Show();
        Settle();
    }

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

    // The loop until it would sleep, then the board as the player would find it.
    void Settle() {
        application->ProcessUntilIdle(form1_.Form());
        const std::string fault =
            watch_->Fault(form1_.Form().Caption(), application->HasIdleHandler());
        if (!fault.empty()) {
            Fail(fault);
        }
    }

    void Push(std::optional<SDL_Event> event) {
        if (event) {
            ++totals.Events;
            if (SDL_PushEvent(&*event) < 0) {
                Fail(std::string("cannot queue an event: ") + SDL_GetError());
            }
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
        const uint32_t boxId = dialog.Window().WindowId();
        for (int i = 0; i < count && !bytes_.Empty(); ++i) {
            // Half of the events are meant for the box, the rest for the main window.
            const uint8_t op = bytes_.Next();
            Push(Decode(op, (op & 0x80) != 0 ? boxId : mainId()));
        }
        // Whatever the events did, the player then presses Return on the box.
        SDL_Event ok{};
        ok.type = SDL_KEYDOWN;
        ok.key.windowID = boxId;
        ok.key.state = SDL_PRESSED;
        ok.key.keysym.sym = SDLK_RETURN;
        Push(ok);
        application->RunOwnMessageBox(dialog);
        return true;
    }

    std::optional<SDL_Event> Decode(uint8_t op, uint32_t window) {
        SDL_Event event{};
        const int kind = op & 15;
        if (kind < 4 || kind == 12 || kind == 13) {
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = kind < 4 ? window : (kind == 12 ? 0 : window + 1);
            Where(op, event.motion.x, event.motion.y);
            event.motion.state = bytes_.Next() & 7;
        } else if (kind < 8) {
            event.type = kind < 6 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = window;
            const uint8_t which = bytes_.Next();
            // Mostly the three buttons the game knows; now and then any other number.
            event.button.button = which < 240 ? static_cast<uint8_t>(1 + which % 3) : which;
            event.button.state = kind < 6 ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = static_cast<uint8_t>(1 + (which >> 6));
            Where(op, event.button.x, event.button.y);
        } else if (kind == 8) {
            static constexpr SDL_WindowEventID windowEvents[] = {
                SDL_WINDOWEVENT_SHOWN,          SDL_WINDOWEVENT_HIDDEN,
                SDL_WINDOWEVENT_EXPOSED,        SDL_WINDOWEVENT_MOVED,
                SDL_WINDOWEVENT_RESIZED,        SDL_WINDOWEVENT_SIZE_CHANGED,
                SDL_WINDOWEVENT_MINIMIZED,      SDL_WINDOWEVENT_MAXIMIZED,
                SDL_WINDOWEVENT_RESTORED,       SDL_WINDOWEVENT_ENTER,
                SDL_WINDOWEVENT_LEAVE,          SDL_WINDOWEVENT_FOCUS_GAINED,
                SDL_WINDOWEVENT_FOCUS_LOST,     SDL_WINDOWEVENT_TAKE_FOCUS,
                SDL_WINDOWEVENT_HIT_TEST,       SDL_WINDOWEVENT_ICCPROF_CHANGED,
                SDL_WINDOWEVENT_DISPLAY_CHANGED};
            const uint8_t which = bytes_.Next();
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = window;
            // The close box now and then: it ends the game.
            event.window.event = which == 255 ? SDL_WINDOWEVENT_CLOSE
                                              : windowEvents[which % std::size(windowEvents)];
            event.window.data1 = bytes_.Next16();
            event.window.data2 = bytes_.Next16();
        } else if (kind == 9) {
            if (bytes_.Next() != 0) {
                return std::nullopt;
            }
            event.type = SDL_QUIT;
        } else if (kind == 10) {
            event.type = (op & 16) != 0 ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET;
        } else {
            static constexpr SDL_Keycode keys[] = {SDLK_RETURN,   SDLK_SPACE, SDLK_ESCAPE,
                                                   SDLK_KP_ENTER, SDLK_a,     SDLK_F4};
            event.type = (op & 16) != 0 ? SDL_KEYUP : SDL_KEYDOWN;
            event.key.windowID = window;
            event.key.state = (op & 16) != 0 ? SDL_RELEASED : SDL_PRESSED;
            event.key.keysym.sym = keys[bytes_.Next() % std::size(keys)];
        }
        return event;
    }

    void Where(uint8_t op, int32_t& x, int32_t& y) {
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
                x = xs[where % 3] + (where / 3) % 3 - 1;
                y = ys[(where / 9) % 3] + (where / 27) % 3 - 1;
                break;
            }
            case 2:
                x = bytes_.Next16() % 700 - 150;
                y = bytes_.Next16() % 800 - 150;
                break;
            default:
                x = bytes_.Next16();
                y = bytes_.Next16();
                break;
        }
        lastX_ = std::clamp(x, -1000, 1400);
        lastY_ = std::clamp(y, -1000, 1500);
    }

    Bytes& bytes_;
    TForm1 form1_{*application};
    std::optional<BoardWatch> watch_;  // made once the start board is laid
    FrameCheck check_;
    int32_t lastX_ = 200, lastY_ = 250;
};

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
    std::atexit([] {
        kostibal::PrintTotals();
        kostibal::application.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ++kostibal::totals.Inputs;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    {
        kostibal::Bytes bytes(data, size);
        kostibal::Session session(bytes);
        session.Run();
    }
    // The next input's window runs on the same application: nothing of this one may stay.
    if (kostibal::application->HasIdleHandler()) {
        kostibal::Fail("a window gone in the middle of a slide left its idle handler behind");
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return 0;
}
