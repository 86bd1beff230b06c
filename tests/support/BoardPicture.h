// What the game's window must show: the frame, the exit, the pieces and their colours, the
// instructions, written down here independently of the game's own sources.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Screenshot.h"

namespace kostibal::e2e {

inline constexpr int32_t ClientWidth = 408;
inline constexpr int32_t ClientHeight = 508;
inline constexpr Point ScreenPosition{227, 123};  // where the window sits with no window manager

inline constexpr Rgb Black = Rgb::Hex(0x000000);
inline constexpr Rgb White = Rgb::Hex(0xFFFFFF);
inline constexpr Rgb ButtonFace = Rgb::Hex(0xD4D0C8);  // the empty cells

// A piece's three colours: a dark band along top and left, a light one along bottom and right.
struct TileColours {
    Rgb Face;
    Rgb Dark;
    Rgb Light;
};

inline constexpr TileColours Yellow{Rgb::Hex(0xFFC300), Rgb::Hex(0xAA8200), Rgb::Hex(0xFBFF00)};
inline constexpr TileColours Red{Rgb::Hex(0xAA0000), Rgb::Hex(0x7F0000), Rgb::Hex(0xFF0000)};
inline constexpr TileColours Blue{Rgb::Hex(0x0000FF), Rgb::Hex(0x000080), Rgb::Hex(0x007FFF)};
inline constexpr TileColours Green{Rgb::Hex(0x00BF00), Rgb::Hex(0x007F00), Rgb::Hex(0x00FF00)};

// One piece where it stands at the start.
struct StartPiece {
    std::string_view Name;
    Area Bounds;
    TileColours Colours;
};

inline constexpr std::array<StartPiece, 10> StartPieces{{
    {"Image1", {104, 4, 200, 200}, Yellow},
    {"Image2", {4, 204, 100, 200}, Red},
    {"Image3", {4, 4, 100, 200}, Red},
    {"Image4", {304, 204, 100, 200}, Red},
    {"Image5", {304, 4, 100, 200}, Red},
    {"Image6", {204, 304, 100, 100}, Blue},
    {"Image7", {104, 304, 100, 100}, Blue},
    {"Image8", {4, 404, 100, 100}, Blue},
    {"Image9", {304, 404, 100, 100}, Blue},
    {"Image10", {104, 204, 200, 100}, Green},
}};

// The piece called name at its start position; throws std::out_of_range for another name.
const StartPiece& Start(std::string_view name);

// The three label boxes, each widened a little so that a face whose glyphs reach a pixel beyond
// the box still counts as writing in it.
inline constexpr std::array<Area, 3> LabelLines{{
    {120 - 3, 424 - 3, 158 + 6, 13 + 6},
    {136 - 3, 448 - 3, 125 + 6, 13 + 6},
    {144 - 3, 480 - 3, 110 + 6, 13 + 6},
}};

// Text is black, antialiased: any pixel clearly darker than the background is ink.
bool IsInk(Rgb c);
// How many pixels of area are ink.
int32_t InkIn(const Screenshot& picture, const Area& area);

// The two cells that are empty at the start, where the instructions are written.
inline constexpr Area EmptyCells{104, 404, 200, 100};

// Complaints about the black frame and the white exit gap in the bottom frame row, one per
// line; empty when they are right.
std::string CheckFrame(const Screenshot& picture);
// Complaints about the piece drawn in bounds: its face, its dark and light bands and the two
// face-coloured corners that the bevel leaves.
std::string CheckPiece(const Screenshot& picture, const Area& bounds, const TileColours& colours,
                       std::string_view name);
// Complaints about the start board's pieces drawn at scale s: each piece's device pixels hold
// its three colours only, no blend of them, and each band is 6 or 7 design pixels times s wide.
std::string CheckScaledPieces(const Screenshot& picture, double s);
// Complaints about the start board: frame, every piece, and the instructions (dark text in each
// of the three label lines, on the button-face background).
std::string CheckStartBoard(const Screenshot& picture);
// Complaints about the two pixels that show the game has drawn its board at all.
std::string CheckBoardDrawn(const Screenshot& picture);

// The picture that before turns into when the piece in from slides so that its top-left corner
// lands on to: the piece's pixels move with it and the cells it leaves show the button face.
// Only right for a slide out of cells that had nothing drawn under the piece.
Screenshot AfterSlide(const Screenshot& before, const Area& from, Point to);

// The OK button of the game's own box in a picture of the box: a 75 x 23 default button, framed
// in black, with the light edge of its raised bevel inside the frame; nothing where none is.
std::optional<Area> FindOwnOkButton(const Screenshot& box);

}  // namespace kostibal::e2e
