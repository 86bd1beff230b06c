// The Wayland tests' pointer: a client of the compositor's virtual-pointer protocol that reads one
// command a line from a descriptor and answers "ok" on standard output once the compositor has
// taken it in.
//
//   virtual_pointer FD WIDTH HEIGHT
//
// WIDTH and HEIGHT are the output's size in logical pixels. The commands:
//   move X Y       the pointer to (X, Y) on the output, in logical pixels (fractions allowed)
//   down BUTTON    presses a button, numbered as X numbers them: 1 left, 2 middle, 3 right
//   up BUTTON      releases it
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* Seat = nullptr;
    zwlr_virtual_pointer_manager_v1* Manager = nullptr;
};

void Announce(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->Seat == nullptr) {
        globals->Seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->Manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void Withdraw(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener RegistryListener{Announce, Withdraw};

// Positions go to the compositor in 1/256 of a logical pixel, so that a point between two device
// pixels of a scaled output can be named.
constexpr double Subpixels = 256;

uint32_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "virtual_pointer: %s\n", why.c_str());
    return 1;
}

// The evdev code of a button as X numbers it, or 0.
uint32_t ButtonCode(int xButton) {
    switch (xButton) {
        case 1: return BTN_LEFT;
        case 2: return BTN_MIDDLE;
        case 3: return BTN_RIGHT;
        default: return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return Fail("usage: virtual_pointer FD WIDTH HEIGHT");
    }
    const int fd = std::atoi(argv[1]);
    const double width = std::atof(argv[2]);
    const double height = std::atof(argv[3]);
    if (width <= 0 || height <= 0) {
        return Fail("the output's size must be positive");
    }
    FILE* commands = fdopen(fd, "r");
    if (commands == nullptr) {
        return Fail(std::string("cannot read descriptor ") + argv[1] + ": " + std::strerror(errno));
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return Fail("cannot connect to the compositor");
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.Manager == nullptr) {
        return Fail("the compositor offers no zwlr_virtual_pointer_manager_v1");
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.Manager, globals.Seat);
    const auto extentX = static_cast<uint32_t>(std::lround(width * Subpixels));
    const auto extentY = static_cast<uint32_t>(std::lround(height * Subpixels));

    char* line = nullptr;
    size_t capacity = 0;
    while (getline(&line, &capacity, commands) > 0) {
        char verb[8] = {};
        double x = 0;
        double y = 0;
        int button = 0;
        if (std::sscanf(line, "move %lf %lf", &x, &y) == 2) {
            const auto at = [](double v, uint32_t extent) {
                return static_cast<uint32_t>(
                    std::lround(std::fmin(std::fmax(v * Subpixels, 0.0), extent)));
            };
            zwlr_virtual_pointer_v1_motion_absolute(pointer, NowMs(), at(x, extentX),
                                                    at(y, extentY), extentX, extentY);
        } else if (std::sscanf(line, "%7s %d", verb, &button) == 2 && ButtonCode(button) != 0 &&
                   (std::strcmp(verb, "down") == 0 || std::strcmp(verb, "up") == 0)) {
            zwlr_virtual_pointer_v1_button(pointer, NowMs(), ButtonCode(button),
                                           std::strcmp(verb, "down") == 0
                                               ? WL_POINTER_BUTTON_STATE_PRESSED
                                               : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            return Fail(std::string("unknown command: ") + line);
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        // The answer waits until the compositor has read the request and sent on what follows.
        if (wl_display_roundtrip(display) < 0) {
            return Fail("the compositor went away");
        }
        std::fputs("ok\n", stdout);
        std::fflush(stdout);
    }
    std::free(line);
    zwlr_virtual_pointer_v1_destroy(pointer);
    // Every proxy goes before the connection, which frees none of them itself.
    zwlr_virtual_pointer_manager_v1_destroy(globals.Manager);
    if (globals.Seat != nullptr) {
        wl_seat_destroy(globals.Seat);
    }
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
