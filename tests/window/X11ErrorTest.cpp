// The layer on a real X server, in this test's own process: what becomes of the X errors that
// SDL's own requests can meet.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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

// When the server's answer to act is read: while SDL runs, or once it has quit, as the last
// of SDL's own sends is as the game ends.
enum class Layer { Absent, Running, Quit };

// Starts the layer as layer says, makes a window on a connection of its own and destroys it,
// has a second connection act on it, and ends the process with status 0 once the server has
// answered. Everything is the process's own, so that a forked death test shares no connection
// with the test.
[[noreturn]] void ActOnAGoneWindow(const std::string& name, Layer layer,
                                   void (*act)(Display*, Window)) {
    std::optional<ui::Application> app;
    if (layer != Layer::Absent) {
        app.emplace();
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
            std::exit(3);
        }
    }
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
    if (layer == Layer::Quit) {
        app.reset();
    }
    XSync(other, False);  // the error comes back, and is handled, here
    std::exit(0);
}

TEST(X11ErrorTest, AnEventForAWindowGoneIsDroppedAndEveryOtherErrorEndsTheGame) {
    struct Case {
        const char* What;
        Layer Started;
        void (*Act)(Display*, Window);
        int Exit;
        const char* Says;  // on standard error
    };
    const Case cases[] = {
        {"an event sent, with the layer running", Layer::Running, SendTo, 0, ""},
        {"an event sent, answered once SDL has quit", Layer::Quit, SendTo, 0, ""},
        {"a window mapped, with the layer running", Layer::Running, Map, 1, "BadWindow"},
        // Xlib's own handling: what the layer mends.
        {"an event sent, without the layer", Layer::Absent, SendTo, 1, "BadWindow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        e2e::VirtualDisplay display;
        setenv("DISPLAY", display.Name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        EXPECT_EXIT(ActOnAGoneWindow(display.Name(), c.Started, c.Act),
                    ::testing::ExitedWithCode(c.Exit), c.Says);
    }
}

}  // namespace
}  // namespace kostibal
