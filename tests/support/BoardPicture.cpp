// The checks name every wrong spot, so that a failing test says what the window showed.
#include "BoardPicture.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace kostibal::e2e {
namespace {

// Parts of the empty cells that no label reaches: above, below, left and right of the text.
constexpr std::array<Area, 4> PlainBackground{{
    {104, 404, 200, 14},
    {104, 497, 200, 7},
    {104, 404, 12, 100},
    {282, 404, 22, 100},
}};

// Text is black, antialiased: any pixel clearly darker than the background is ink.
void Add(std::string& report, const std::string& complaint) {
    if (!complaint.empty()) {
        report += complaint + "\n";
    }
}

}  // namespace

const StartPiece& Start(std::string_view name) {
    for (const StartPiece& piece : StartPieces) {
        if (piece.Name == name) {
            return piece;
        }
    }
    throw std::out_of_range("no piece " + std::string(name));
}

std::string CheckFrame(const Screenshot& picture) {
    std::string report;
    Add(report, CheckArea(picture, {0, 0, 4, 508}, Black));      // left
    Add(report, CheckArea(picture, {404, 0, 4, 508}, Black));    // right
    Add(report, CheckArea(picture, {4, 0, 400, 4}, Black));      // top
    Add(report, CheckArea(picture, {4, 504, 100, 4}, Black));    // bottom, left of the exit
    Add(report, CheckArea(picture, {304, 504, 100, 4}, Black));  // bottom, right of the exit
    Add(report, CheckArea(picture, {104, 504, 200, 4}, White));  // the exit
    return report;
}

std::string CheckPiece(const Screenshot& picture, const Area& bounds, const TileColours& colours,
                       std::string_view name) {
    // The bands are 6 or 7 pixels wide; 3 pixels in is inside a band wherever it is scaled to,
    // 8 pixels in is the face.
    const std::string what(name);
    const int32_t left = bounds.Left + 2;
    const int32_t right = bounds.Left + bounds.Width - 3;
    const int32_t top = bounds.Top + 2;
    const int32_t bottom = bounds.Top + bounds.Height - 3;
    const Point centre = bounds.Centre();
    std::string report;
    const std::string face = CheckArea(picture, bounds.Inset(8), colours.Face);
    Add(report, face.empty() ? face : what + " face: " + face);
    Add(report, CheckPixel(picture, {centre.X, top}, colours.Dark, what + " top band"));
    Add(report, CheckPixel(picture, {left, centre.Y}, colours.Dark, what + " left band"));
    Add(report, CheckPixel(picture, {centre.X, bottom}, colours.Light, what + " bottom band"));
    Add(report, CheckPixel(picture, {right, centre.Y}, colours.Light, what + " right band"));
    Add(report, CheckPixel(picture, {right, top}, colours.Face, what + " top-right corner"));
    Add(report, CheckPixel(picture, {left, bottom}, colours.Face, what + " bottom-left corner"));
    return report;
}

std::string CheckScaledPieces(const Screenshot& picture, double s) {
    std::string report;
    const auto widest = static_cast<int32_t>(std::ceil(7 * s));
    const auto narrowest = static_cast<int32_t>(std::floor(6 * s));
    for (const StartPiece& piece : StartPieces) {
        const Area device = ScaledArea(piece.Bounds, s);
        const std::string what(piece.Name);
        int32_t blends = 0;
        for (int32_t y = device.Top; y < device.Top + device.Height; ++y) {
            for (int32_t x = device.Left; x < device.Left + device.Width; ++x) {
                const Rgb c = picture.At(x, y);
                if (c != piece.Colours.Face && c != piece.Colours.Dark &&
                    c != piece.Colours.Light && blends++ == 0) {
                    Add(report, what + " has " + ToString(c) + " at (" + std::to_string(x) +
                                    ", " + std::to_string(y) + ")");
                }
            }
        }
        // Each band measured across the middle of its edge, from the edge inwards.
        const Point centre = device.Centre();
        const auto band = [&](Point from, int32_t dx, int32_t dy, Rgb colour) {
            int32_t width = 0;
            while (width < device.Width && picture.At(from.X + dx * width, from.Y + dy * width) ==
                                               colour) {
                ++width;
            }
            return width;
        };
        const int32_t right = device.Left + device.Width - 1;
        const int32_t bottom = device.Top + device.Height - 1;
        const std::pair<const char*, int32_t> bands[] = {
            {"top", band({centre.X, device.Top}, 0, 1, piece.Colours.Dark)},
            {"left", band({device.Left, centre.Y}, 1, 0, piece.Colours.Dark)},
            {"bottom", band({centre.X, bottom}, 0, -1, piece.Colours.Light)},
            {"right", band({right, centre.Y}, -1, 0, piece.Colours.Light)},
        };
        for (const auto& [edge, width] : bands) {
            if (width < narrowest || width > widest) {
                Add(report, what + " " + edge + " band is " + std::to_string(width) +
                                " pixels wide, not " + std::to_string(narrowest) + " to " +
                                std::to_string(widest));
            }
        }
    }
    return report;
}

std::string CheckStartBoard(const Screenshot& picture) {
    if (picture.Width() != ClientWidth || picture.Height() != ClientHeight) {
        return "the client area is " + std::to_string(picture.Width()) + "x" +
               std::to_string(picture.Height());
    }
    std::string report = CheckFrame(picture);
    for (const StartPiece& piece : StartPieces) {
        report += CheckPiece(picture, piece.Bounds, piece.Colours, piece.Name);
    }
    for (const Area& plain : PlainBackground) {
        Add(report, CheckArea(picture, plain, ButtonFace));
    }
    for (const Area& line : LabelLines) {
        const int32_t ink = InkIn(picture, line);
        // A line of a dozen letters or more leaves far more ink than this.
        if (ink < 30) {
            Add(report, "label line " + ToString(line) + " has " + std::to_string(ink) +
                            " dark text pixels");
        }
    }
    return report;
}

std::string CheckBoardDrawn(const Screenshot& picture) {
    if (picture.Width() != ClientWidth || picture.Height() != ClientHeight) {
        return "the client area is " + std::to_string(picture.Width()) + "x" +
               std::to_string(picture.Height());
    }
    // The button face shows nowhere before the game draws; the frame around it tells a
    // background-only frame from a drawn board. Nothing about the pieces is asked here, so that
    // a wrong colour fails the tests about colours and not every test.
    std::string report;
    Add(report, CheckPixel(picture, {1, 1}, Black, "frame"));
    Add(report, CheckPixel(picture, {110, 410}, ButtonFace, "empty cell"));
    return report;
}

bool IsInk(Rgb c) { return c.R < 0x70 && c.G < 0x70 && c.B < 0x70; }

int32_t InkIn(const Screenshot& picture, const Area& area) {
    int32_t ink = 0;
    for (int32_t y = area.Top; y < area.Top + area.Height; ++y) {
        for (int32_t x = area.Left; x < area.Left + area.Width; ++x) {
            ink += IsInk(picture.At(x, y)) ? 1 : 0;
        }
    }
    return ink;
}

Screenshot AfterSlide(const Screenshot& before, const Area& from, Point to) {
    Screenshot after = before;
    after.Fill(from, ButtonFace);
    after.Paste(before, from, to);
    return after;
}

std::optional<Area> FindOwnOkButton(const Screenshot& box) {
    constexpr int32_t w = 75, h = 23;
    const Rgb light = White;
    for (int32_t y = 0; y + h <= box.Height(); ++y) {
        for (int32_t x = 0; x + w <= box.Width(); ++x) {
            const bool framed = CheckArea(box, {x, y, w, 1}, Black).empty() &&
                                CheckArea(box, {x, y + h - 1, w, 1}, Black).empty() &&
                                CheckArea(box, {x, y, 1, h}, Black).empty() &&
                                CheckArea(box, {x + w - 1, y, 1, h}, Black).empty();
            if (framed && box.At(x + 1, y + 1) == light && box.At(x + 1, y + h / 2) == light) {
                return Area{x, y, w, h};
            }
        }
    }
    return std::nullopt;
}

}  // namespace kostibal::e2e
