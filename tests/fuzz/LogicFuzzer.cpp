// libFuzzer target: the input's bytes become the pointer events and idle passes the puzzle logic
// receives, and the board is checked after every one of them.
//
// The first byte picks the start board; each event after it is one operation byte and its
// operands:
//   bits 0-2  the kind: 0-1 one idle pass, 2 idle passes until the stepper rests, 3 press,
//             4-5 move, 6 release, 7 a press, a move and a release in a row
//   bits 3-4  the button: left, right, middle (3 is left too)
//   bits 5-6  where: 0 a step of up to 127 pixels from the last point (two signed bytes),
//             1 a piece's corner or edge, give or take a pixel (two bytes), 2 anywhere in and
//             around the window (two bytes each way), 3 straight to a piece, with any 32-bit
//             coordinates (one byte and four each way), as a captured pointer delivers them
// While the win box is open its modal loop delivers the next 0 to 7 pointer events (a count
// byte, then the events); it runs no idle pass.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "FuzzBytes.h"
#include "PointerPlay.h"

namespace kostibal {
namespace {

using testing::PlayEvent;
using testing::PointerPlay;
using testing::StartBoard;

// Totals over the whole run, printed with their rates when the process ends.
struct RunTotals {
    uint64_t Inputs = 0;
    uint64_t Events = 0;
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};
RunTotals totals;

void PrintTotals() {
    const double seconds = std::max(
        1e-3,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - totals.Start).count());
    std::fprintf(stderr,
                 "logic fuzzer: %llu inputs, %llu events in %.1f s: %.0f inputs/s, %.0f events/s\n",
                 static_cast<unsigned long long>(totals.Inputs),
                 static_cast<unsigned long long>(totals.Events), seconds, totals.Inputs / seconds,
                 totals.Events / seconds);
}

using fuzz::Bytes;

class Session {
public:
    explicit Session(Bytes& bytes) : bytes_(bytes), play_(Board(bytes_.Next())) {
        Check();
        play_.WhileBoxOpen([this] {
            const int count = bytes_.Next() % 8;
            for (int i = 0; i < count && !bytes_.Empty(); ++i) {
                PlayEvent event = Decode();
                if (event.IsIdle()) {
                    event.Kind = PlayEvent::Move;  // the box's loop runs no idle pass
                }
                Deliver(event, " (inside the win box)");
            }
        });
    }

    void Run() {
        while (!bytes_.Empty()) {
            Deliver(Decode(), "");
        }
    }

private:
    static StartBoard Board(uint8_t byte) {
        switch (byte % 3) {
            case 1: return StartBoard::NearWin;
            case 2: return StartBoard::SquareBesideExit;
            default: return StartBoard::Start;
        }
    }

    PlayEvent Decode() {
        PlayEvent event;
        const uint8_t op = bytes_.Next();
        static constexpr PlayEvent::What kinds[] = {
            PlayEvent::Idle, PlayEvent::Idle,    PlayEvent::IdleUntilRest, PlayEvent::Press,
            PlayEvent::Move, PlayEvent::Move,    PlayEvent::Release,       PlayEvent::Click};
        event.Kind = kinds[op & 7];
        const int button = (op >> 3) & 3;
        event.Button = button == 1   ? MouseButton::Right
                       : button == 2 ? MouseButton::Middle
                                     : MouseButton::Left;
        if (event.IsIdle()) {
            return event;
        }
        switch ((op >> 5) & 3) {
            case 0:
                event.X = lastX_ + static_cast<int8_t>(bytes_.Next());
                event.Y = lastY_ + static_cast<int8_t>(bytes_.Next());
                break;
            case 1: {
                // A corner or edge midpoint of a piece, then -1, 0 or +1 each way.
                const Piece& piece = play_.Board().Pieces()[bytes_.Next() % PieceCount];
                const uint8_t where = bytes_.Next();
                const int32_t xs[] = {piece.Left, piece.Left + piece.Width / 2,
                                      piece.Left + piece.Width};
                const int32_t ys[] = {piece.Top, piece.Top + piece.Height / 2,
                                      piece.Top + piece.Height};
                event.X = xs[where % 3] + (where / 3) % 3 - 1;
                event.Y = ys[(where / 9) % 3] + (where / 27) % 3 - 1;
                break;
            }
            case 2:
                event.X = bytes_.Next16() % 700 - 150;
                event.Y = bytes_.Next16() % 800 - 150;
                break;
            default:
                event.Direct = true;
                event.Piece = bytes_.Next() % PieceCount;
                event.X = bytes_.Next32();
                event.Y = bytes_.Next32();
                return event;
        }
        lastX_ = event.X;
        lastY_ = event.Y;
        return event;
    }

    void Deliver(const PlayEvent& event, const char* where) {
        play_.Deliver(event, [&] { Count(event, where); });
    }

    void Count(const PlayEvent& event, const char* where) {
        ++totals.Events;
        history_[delivered_ % history_.size()] = {event, where};
        ++delivered_;
        Check();
    }

    // Says what broke and the events that led there, and ends the run as a crash.
    void Check() {
        const std::string fault = play_.Fault();
        if (fault.empty()) {
            return;
        }
        std::fprintf(stderr, "logic fuzzer: %s\nafter these events, the last of %llu last:\n",
                     fault.c_str(), static_cast<unsigned long long>(delivered_));
        const uint64_t shown = std::min<uint64_t>(delivered_, history_.size());
        for (uint64_t i = delivered_ - shown; i < delivered_; ++i) {
            const auto& [event, where] = history_[i % history_.size()];
            std::fprintf(stderr, "  %s%s\n", event.Describe().c_str(), where);
        }
        std::abort();
    }

    Bytes& bytes_;
    PointerPlay play_;
    std::array<std::pair<PlayEvent, const char*>, 40> history_{};  // the latest events, a ring
    uint64_t delivered_ = 0;
    int32_t lastX_ = 200, lastY_ = 250;
};

}  // namespace
}  // namespace kostibal

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(kostibal::PrintTotals);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ++kostibal::totals.Inputs;
    kostibal::Bytes bytes(data, size);
    kostibal::Session session(bytes);
    session.Run();
    return 0;
}
