// A window's pixels as plain RGB, read back from the X server, with comparisons that explain
// themselves in failure messages.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "XTypes.h"

namespace kostibal::e2e {

// One pixel, 8 bits per channel.
struct Rgb {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;

    // From 0xRRGGBB, as colours are written everywhere else in the game.
    static constexpr Rgb Hex(uint32_t rgb) {
        return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                static_cast<uint8_t>(rgb)};
    }
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// "#RRGGBB".
std::string ToString(Rgb colour);
std::ostream& operator<<(std::ostream& os, Rgb colour);

// A point in client-area pixels.
struct Point {
    int32_t X = 0;
    int32_t Y = 0;
};

// A rectangle in client-area pixels: left and top edges inside, Left + Width and Top + Height
// outside.
struct Area {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;

    // The same rectangle shrunk by by pixels on every side.
    constexpr Area Inset(int32_t by) const {
        return {Left + by, Top + by, Width - 2 * by, Height - 2 * by};
    }
    constexpr Point Centre() const { return {Left + Width / 2, Top + Height / 2}; }
};

// "104,304 100x100".
std::string ToString(const Area& area);

// An RGB picture, row by row from the top-left corner.
class Screenshot {
public:
    Screenshot(int32_t width, int32_t height, Rgb fill = {});

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    Rgb At(int32_t x, int32_t y) const { return pixels_[Index(x, y)]; }
    void Set(int32_t x, int32_t y, Rgb colour) { pixels_[Index(x, y)] = colour; }

    // Paints area with one colour; the part outside the picture is left out.
    void Fill(const Area& area, Rgb colour);
    // Copies the pixels of from, as they are in source, so that its top-left lands on to.
    void Paste(const Screenshot& source, const Area& from, Point to);

    friend bool operator==(const Screenshot&, const Screenshot&) = default;

private:
    size_t Index(int32_t x, int32_t y) const;

    int32_t width_;
    int32_t height_;
    std::vector<Rgb> pixels_;
};

// While it lives, an X error is recorded instead of ending the test process, as Xlib's own
// handler would: another client's window may go at any moment between two requests about it.
class XErrorTrap {
public:
    explicit XErrorTrap(XConnection* display);
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    ~XErrorTrap();
    // Whether any request made since the trap was set has failed.
    bool Failed();

private:
    XConnection* display_;
};

// The window's whole client area as the X server holds it, or nothing when the server refuses
// (the window is gone or unmapped).
std::optional<Screenshot> GrabWindow(XConnection* display, WindowId window);

// Empty when every pixel of area is colour, else how many are not and where the first is.
std::string CheckArea(const Screenshot& picture, const Area& area, Rgb colour);
// Empty when the pixel at p is colour, else what it is instead; what names the spot.
std::string CheckPixel(const Screenshot& picture, Point p, Rgb colour, const std::string& what);
// Empty when the pictures are equal, else the size of the difference and where it lies. With
// levels, a pixel whose every channel lies within that many levels of expected's counts as equal.
std::string DescribeDifference(const Screenshot& actual, const Screenshot& expected,
                               int levels = 0);

// A window drawn at scale by, seen at its design size: of every design pixel's block of device
// pixels, the one under its centre, which is that design pixel's whichever way a renderer rounds
// a fractional scale.
Screenshot Downsampled(const Screenshot& scaled, double by);
// A design length or place at scale by, in device pixels, rounded as the game rounds it.
int32_t ScaledLength(int32_t design, double by);
// The device pixels that the design area covers at scale by.
Area ScaledArea(const Area& design, double by);
// Empty when scaled is design at scale by, apart from the areas left out (in design pixels);
// else how many pixels differ and where the first is. At a whole-number scale every device
// pixel must be its design pixel's; at a fraction, the centre of every design pixel's block.
std::string DescribeScaledDifference(const Screenshot& scaled, const Screenshot& design, double by,
                                     const std::vector<Area>& leftOut = {});

}  // namespace kostibal::e2e
