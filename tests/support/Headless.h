// Helpers for headless window tests: a small form and synthetic SDL pointer events.
#pragma once

#include <SDL3/SDL.h>

#include "ui/Application.h"
#include "ui/Form.h"

namespace kostibal::testing {

inline SDL_Event ButtonEvent(const ui::Form& form, bool down, uint8_t button, int x, int y,
                             uint8_t clicks = 1) {
    SDL_Event event{};
    event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    event.button.windowID = form.WindowId();
    event.button.button = button;
    event.button.down = down;
    event.button.clicks = clicks;
    event.button.x = static_cast<float>(x);
    event.button.y = static_cast<float>(y);
    return event;
}

inline SDL_Event MotionEvent(const ui::Form& form, int x, int y) {
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_MOTION;
    event.motion.windowID = form.WindowId();
    event.motion.x = static_cast<float>(x);
    event.motion.y = static_cast<float>(y);
    return event;
}

// Queues an event as the platform would deliver it.
inline void Push(SDL_Event event) { SDL_PushEvent(&event); }

}  // namespace kostibal::testing
