// Reads a window with XGetImage and converts the server's pixel format to RGB by its masks.
#include "Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace kostibal::e2e {
namespace {

// Scales the bits of pixel under mask to 0..255, whatever the visual's channel widths are.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask would make the shift as wide as the type and the divisor below zero, so a
    // channel that the image doesn't have reads as 0.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const unsigned long max = mask >> shift;
    // Multiplying before dividing keeps the precision, and a full channel comes out as exactly
    // 255. With mask 0xF800 the shift is 11 and max is 31, so a stored 16 becomes 16 * 255 / 31 =
    // 131, rounded down.
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

// The X error that the last request raised, if any: Xlib reports errors through one global
// callback, and without one of ours it would end the test process.
int lastXError = 0;

int RecordXError(Display*, XErrorEvent* event) {
    // A later error overwrites an earlier one, which is enough for a trap that only asks whether
    // the code is nonzero.
    lastXError = event->error_code;
    return 0;
}

// The handler a trap replaced; traps do not nest.
XErrorHandler replacedHandler = nullptr;

}  // namespace

std::string ToString(Rgb colour) {
    // Room for '#', six hexadecimal digits and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.R, colour.G, colour.B);
    return text;
}

std::ostream& operator<<(std::ostream& os, Rgb colour) { return os << ToString(colour); }

std::string ToString(const Area& area) {
    return std::to_string(area.Left) + "," + std::to_string(area.Top) + " " +
           std::to_string(area.Width) + "x" + std::to_string(area.Height);
}

Screenshot::Screenshot(int32_t width, int32_t height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

size_t Screenshot::Index(int32_t x, int32_t y) const {
    // At and Set both come through here. Without the check on x, a column past the right edge
    // would silently name a pixel of the next row.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside a " + std::to_string(width_) + "x" +
                                std::to_string(height_) + " picture");
    }
    return static_cast<size_t>(y) * width_ + x;
}

void Screenshot::Fill(const Area& area, Rgb colour) {
    // The bounds are clipped to the picture, so Set cannot throw here, and an area wholly outside
    // paints nothing.
    for (int32_t y = std::max(area.Top, 0); y < std::min(area.Top + area.Height, height_); ++y) {
        for (int32_t x = std::max(area.Left, 0); x < std::min(area.Left + area.Width, width_);
             ++x) {
            Set(x, y, colour);
        }
    }
}

void Screenshot::Paste(const Screenshot& source, const Area& from, Point to) {
    for (int32_t dy = 0; dy < from.Height; ++dy) {
        for (int32_t dx = 0; dx < from.Width; ++dx) {
            // Unlike Fill, nothing is clipped: a pixel outside either picture throws
            // std::out_of_range, with the pixels before it already copied.
            Set(to.X + dx, to.Y + dy, source.At(from.Left + dx, from.Top + dy));
        }
    }
}

XErrorTrap::XErrorTrap(XConnection* display) : display_(display) {
    // Errors of requests made before the trap must reach the handler that was in place for them,
    // so they are flushed out before the record is cleared and the handler replaced.
    XSync(display_, False);
    lastXError = 0;
    replacedHandler = XSetErrorHandler(RecordXError);
}

XErrorTrap::~XErrorTrap() {
    // Requests still under way may yet fail; their errors have to arrive while RecordXError is
    // installed, not after the old handler is back.
    XSync(display_, False);
    XSetErrorHandler(replacedHandler);
}

bool XErrorTrap::Failed() {
    // Xlib buffers requests and errors arrive later, so the answer is known only after a round
    // trip. Once true, it stays true for the life of this trap.
    XSync(display_, False);
    return lastXError != 0;
}

std::optional<Screenshot> GrabWindow(XConnection* display, WindowId window) {
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    XImage* image = nullptr;
    // The attributes are filled in only when the call succeeds, so map_state is read second.
    // XGetImage on a window that isn't viewable is an X error.
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
        image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes,
                          ZPixmap);
    }
    // An image may have come back although some request failed; it is then discarded, and freed
    // here because no other path would do it.
    if (image == nullptr || trap.Failed()) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return std::nullopt;
    }
    Screenshot picture(image->width, image->height);
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.Set(x, y,
                        {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                         Channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return picture;
}

std::string CheckArea(const Screenshot& picture, const Area& area, Rgb colour) {
    int64_t wrong = 0;
    std::string first;
    // The area isn't clipped: if it reaches outside the picture, At throws. An area without width
    // or height has no wrong pixel and passes.
    for (int32_t y = area.Top; y < area.Top + area.Height; ++y) {
        for (int32_t x = area.Left; x < area.Left + area.Width; ++x) {
            const Rgb seen = picture.At(x, y);
            if (seen != colour) {
                if (wrong++ == 0) {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                            ToString(seen);
                }
            }
        }
    }
    if (wrong == 0) {
        return {};
    }
    return "area " + ToString(area) + " should be " + ToString(colour) + ": " +
           std::to_string(wrong) + " of " + std::to_string(int64_t{area.Width} * area.Height) +
           " pixels are not, first " + first;
}

std::string CheckPixel(const Screenshot& picture, Point p, Rgb colour, const std::string& what) {
    const Rgb seen = picture.At(p.X, p.Y);
    if (seen == colour) {
        return {};
    }
    return what + " at (" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ") should be " +
           ToString(colour) + " but is " + ToString(seen);
}

std::string DescribeDifference(const Screenshot& actual, const Screenshot& expected, int levels) {
    // The loop below reads both pictures at the same coordinates, so unequal sizes must be
    // reported before At can throw.
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
        return "picture is " + std::to_string(actual.Width()) + "x" +
               std::to_string(actual.Height()) + ", expected " + std::to_string(expected.Width()) +
               "x" + std::to_string(expected.Height());
    }
    int64_t wrong = 0;
    // The box starts inside out, so that the first differing pixel sets all four of its sides.
    int32_t left = std::numeric_limits<int32_t>::max();
    int32_t top = left;
    int32_t right = -1;
    int32_t bottom = -1;
    std::string first;
    const auto near = [levels](uint8_t one, uint8_t other) {
        // With levels 3, channel values 250 and 253 count as equal, 250 and 254 don't; with 0 only
        // equal values do.
        return std::abs(int{one} - int{other}) <= levels;
    };
    for (int32_t y = 0; y < actual.Height(); ++y) {
        for (int32_t x = 0; x < actual.Width(); ++x) {
            const Rgb a = actual.At(x, y);
            const Rgb e = expected.At(x, y);
            if (near(a.R, e.R) && near(a.G, e.G) && near(a.B, e.B)) {
                continue;
            }
            if (wrong++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        ToString(actual.At(x, y)) + ", expected " + ToString(expected.At(x, y));
            }
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (wrong == 0) {
        return {};
    }
    // right and bottom are the last differing column and row, hence the + 1: columns 10 to 12 make
    // a width of 3.
    return std::to_string(wrong) + " pixels differ within " +
           ToString(Area{left, top, right - left + 1, bottom - top + 1}) + ", first " + first;
}

Screenshot Downsampled(const Screenshot& scaled, double by) {
    Screenshot design(static_cast<int32_t>(std::lround(scaled.Width() / by)),
                      static_cast<int32_t>(std::lround(scaled.Height() / by)));
    const auto centre = [by](int32_t at, int32_t limit) {
        // At scale 1.5, design pixels 0, 1 and 2 read device pixels 0, 2 and 3. The limit matters
        // where the size was rounded up: 5 device pixels at scale 2 give 3 design pixels, and the
        // last would read pixel 5, one past the end.
        return std::min(limit - 1, static_cast<int32_t>(std::floor((at + 0.5) * by)));
    };
    for (int32_t y = 0; y < design.Height(); ++y) {
        for (int32_t x = 0; x < design.Width(); ++x) {
            design.Set(x, y, scaled.At(centre(x, scaled.Width()), centre(y, scaled.Height())));
        }
    }
    return design;
}

int32_t ScaledLength(int32_t design, double by) {
    // Halves round away from zero: 5 at scale 1.5 is 7.5 and becomes 8.
    return static_cast<int32_t>(std::lround(design * by));
}

Area ScaledArea(const Area& design, double by) {
    const int32_t left = ScaledLength(design.Left, by);
    const int32_t top = ScaledLength(design.Top, by);
    // The edges are scaled and the size taken from them, so that adjoining areas still meet. At
    // scale 1.5, an area at 1 of width 1 covers device pixel 2 only, and its neighbour at 2 covers
    // 3 and 4.
    return Area{left, top, ScaledLength(design.Left + design.Width, by) - left,
                ScaledLength(design.Top + design.Height, by) - top};
}

std::string DescribeScaledDifference(const Screenshot& scaled, const Screenshot& design, double by,
                                     const std::vector<Area>& leftOut) {
    if (scaled.Width() != ScaledLength(design.Width(), by) ||
        scaled.Height() != ScaledLength(design.Height(), by)) {
        return "the picture is " + std::to_string(scaled.Width()) + "x" +
               std::to_string(scaled.Height()) + ", expected " +
               std::to_string(ScaledLength(design.Width(), by)) + "x" +
               std::to_string(ScaledLength(design.Height(), by));
    }
    const auto whole = static_cast<int32_t>(by);
    // Truncation changes every fractional scale, so 1.5 takes this branch while 2.0 goes on below.
    // A scale between 0 and 1 also ends here, which keeps whole from being a zero divisor.
    if (whole != by) {
        const Screenshot seen = Downsampled(scaled, by);
        Screenshot expected = design;
        for (const Area& area : leftOut) {
            // What was seen is copied into the expectation, so a left-out area can't differ. It
            // must lie inside the picture, since Paste throws otherwise.
            expected.Paste(seen, area, {area.Left, area.Top});
        }
        // Places in this message are design pixels; those from the whole-number comparison below
        // are device pixels.
        return DescribeDifference(seen, expected);
    }
    Screenshot expected(scaled.Width(), scaled.Height());
    for (int32_t y = 0; y < expected.Height(); ++y) {
        for (int32_t x = 0; x < expected.Width(); ++x) {
            // Integer division repeats each design pixel over its block: at scale 2, device
            // columns 6 and 7 both take design column 3.
            expected.Set(x, y, design.At(x / whole, y / whole));
        }
    }
    for (const Area& area : leftOut) {
        const Area device = ScaledArea(area, by);
        expected.Paste(scaled, device, {device.Left, device.Top});
    }
    return DescribeDifference(scaled, expected);
}

}  // namespace kostibal::e2e
