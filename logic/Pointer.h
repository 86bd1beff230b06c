// Pointer buttons and modifier state as the gesture handlers receive them.
#pragma once

#include <cstdint>

namespace kostibal {

// The button that went down or up.
enum class MouseButton { Left, Right, Middle };

// Held modifier keys and buttons; the handlers receive it but never look at it.
struct ShiftState {
    enum : uint8_t { Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32, Double = 64 };
    uint8_t Bits = 0;
};

}  // namespace kostibal
