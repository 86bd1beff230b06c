// Plain Xlib drawing: what these windows show is exactly what was filled.
#include "PlainWindow.h"

#include <X11/Xlib.h>

#include "Poll.h"

namespace kostibal::e2e {

// Creates a borderless window and a graphics context on the caller's connection, which must
// outlive the object because the destructor frees both through it. Map shows the window and has to
// succeed before Fill, since X keeps no drawing made on an unmapped window.
PlainWindow::PlainWindow(XConnection* x, const Area& bounds, Rgb background) : x_(x) {
    window_ = XCreateSimpleWindow(x, DefaultRootWindow(x), bounds.Left, bounds.Top,
                                  static_cast<unsigned>(bounds.Width),
                                  static_cast<unsigned>(bounds.Height), 0, 0, Pixel(background));
    gc_ = XCreateGC(x, window_, 0, nullptr);
}

PlainWindow::~PlainWindow() {
    XFreeGC(x_, static_cast<GC>(gc_));
    XDestroyWindow(x_, window_);
    XSync(x_, False);
}

bool PlainWindow::Map() {
    // Selected before mapping, or the server would not report the MapNotify that the poll waits
    // for.
    XSelectInput(x_, window_, StructureNotifyMask);
    XMapWindow(x_, window_);
    XFlush(x_);
    return PollUntil(
        [&] {
            XEvent event;
            return XCheckTypedWindowEvent(x_, window_, MapNotify, &event) != False;
        },
        milliseconds(5000), milliseconds(5));
}

void PlainWindow::Fill(const Area& area, Rgb colour) {
    XSetForeground(x_, static_cast<GC>(gc_), Pixel(colour));
    XFillRectangle(x_, window_, static_cast<GC>(gc_), area.Left, area.Top,
                   static_cast<unsigned>(area.Width), static_cast<unsigned>(area.Height));
    XSync(x_, False);
}

unsigned long PlainWindow::Pixel(Rgb c) {
    XColor colour{};
    // X colour channels have 16 bits: times 257 takes 255 to 65535 and 0 to 0.
    colour.red = static_cast<unsigned short>(c.R * 257);
    colour.green = static_cast<unsigned short>(c.G * 257);
    colour.blue = static_cast<unsigned short>(c.B * 257);
    XAllocColor(x_, DefaultColormap(x_, DefaultScreen(x_)), &colour);
    return colour.pixel;
}

}  // namespace kostibal::e2e
