// A bare X window of the test's own, painted with known colours, to check the screenshot
// reader against.
#pragma once

#include "Screenshot.h"
#include "XTypes.h"

namespace kostibal::e2e {

// A top-level window with a solid background, neither mapped nor drawn until asked.
class PlainWindow {
public:
    PlainWindow(XConnection* x, const Area& bounds, Rgb background);
    ~PlainWindow();
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    WindowId Id() const { return window_; }
    // Maps the window; true once the server reports it mapped, false after a bounded wait.
    bool Map();
    // Paints area in colour and waits until the server has done it.
    void Fill(const Area& area, Rgb colour);

private:
    unsigned long Pixel(Rgb colour);

    XConnection* x_;
    WindowId window_ = 0;
    void* gc_ = nullptr;  // Xlib's GC
};

}  // namespace kostibal::e2e
