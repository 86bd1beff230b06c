// The layer on a real X server, in this test's own process: what becomes of the X errors that
// SDL's own requests can meet.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "VirtualDisplay.h"
#include "ui/Application.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>

namespace kostibal {
namespace {

// What SDL does as the game's own box closes: an event sent to a window from one connection,
// read by the server once the window is gone.
void SendTo(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 8;
    XSendEvent(display, window, False, NoEventMask, &event);
}

void Map(Display* display, Window window) { XMapWindow(display, window); }

// Makes a window on a connection of its own and destroys it, then has a second connection act
// on it, and ends the process with status 0 once the server has answered. The connections are
// the process's own, so that a forked death test shares none with the test.
[[noreturn]] void ActOnAGoneWindow(const std::string& name, void (*act)(Display*, Window)) {
    Display* owner = XOpenDisplay(name.c_str());
    Display* other = XOpenDisplay(name.c_str());
    if (owner == nullptr || other == nullptr) {
        std::exit(2);
    }
    const Window window =
        XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(owner, window);
    XSync(owner, False);
    act(other, window);
    XSync(other, False);  // the error comes back, and is handled, here
    std::exit(0);
}

TEST(X11ErrorTest, AnEventForAWindowGoneIsDroppedAndEveryOtherErrorEndsTheGame) {
    struct Case {
        const char* What;
        bool LayerStarted;
        void (*Act)(Display*, Window);
        int Exit;
        const char* Says;  // on standard error
    };
    const Case cases[] = {
        {"an event sent, with the layer started", true, SendTo, 0, ""},
        {"a window mapped, with the layer started", true, Map, 1, "BadWindow"},
        // Xlib's own handling: what the layer mends.
        {"an event sent, without the layer", false, SendTo, 1, "BadWindow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        e2e::VirtualDisplay display;
        setenv("DISPLAY", display.Name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        std::optional<ui::Application> app;
        if (c.LayerStarted) {
            app.emplace();
            ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        }
        const auto act = [&] {
            if (!c.LayerStarted) {
                // Xlib's own handler, whatever an earlier case left in place: SDL 2 puts back
                // the handler it found when it quits, SDL 3 does not.
                XSetErrorHandler(nullptr);
            }
            ActOnAGoneWindow(display.Name(), c.Act);
        };
        EXPECT_EXIT(act(), ::testing::ExitedWithCode(c.Exit), c.Says);
    }
}

}  // namespace
}  // namespace kostibal
