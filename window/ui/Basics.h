// Small value types of the window layer: colours, rectangles, pointer events, errors.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace kostibal::ui {

// An opaque colour as red, green and blue.
struct Color {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color Black{0, 0, 0};
inline constexpr Color White{255, 255, 255};
inline constexpr Color WindowText = Black;
// The classic face colour of buttons and dialog backgrounds.
inline constexpr Color ButtonFace{0xD4, 0xD0, 0xC8};

// A rectangle in the form's client pixels: left, top, width, height.
struct Bounds {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
    constexpr bool Contains(int x, int y) const {
        return X <= x && x < X + W && Y <= y && y < Y + H;
    }
    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

enum class MouseButton { Left, Right, Middle };

// Held modifier keys and buttons at the time of a pointer event.
struct Modifiers {
    enum : uint8_t { Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32, Double = 64 };
    uint8_t Bits = 0;
};

// A pointer event as a control receives it: coordinates relative to its top-left corner, which
// while it holds the capture may be negative or beyond its size.
struct MouseEvent {
    MouseButton Button = MouseButton::Left;  // unused for moves
    Modifiers Shift;
    int X = 0;
    int Y = 0;
};

class Control;
using MouseHandler = std::function<void(Control& sender, const MouseEvent& event)>;

// A failure of the platform that the program cannot go on without.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kostibal::ui
