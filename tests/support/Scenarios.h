// Drags the game must answer the same way wherever it runs, on the desktop and in a web page,
// and the bodies of the tests that both suites make of them. Points are in client pixels and may
// lie outside the window.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "BoardPicture.h"
#include "GameSession.h"
#include "RunningGame.h"
#include "Screenshot.h"

namespace kostibal::e2e {

// A left drag that must slide a 1 x 1 piece into an empty cell. Every release point lies where
// no further slide can follow, however fast the slide runs.
struct Slide {
    const char* Name;
    const char* Piece;
    Point From;     // press, client coordinates
    Point To;       // release, client coordinates; may be outside the window
    Point Landing;  // the piece's top-left corner afterwards
};

inline void PrintTo(const Slide& slide, std::ostream* os) { *os << slide.Name; }

inline constexpr std::array<Slide, 5> OneCellSlides{{
    {"Image7DownReleasedOnTheBoard", "Image7", {154, 354}, {154, 460}, {104, 404}},
    // Pointer capture: the release far below the window still reaches the piece.
    {"Image7DownReleasedBelowTheWindow", "Image7", {154, 354}, {154, 600}, {104, 404}},
    {"Image6Down", "Image6", {254, 354}, {254, 460}, {204, 404}},
    {"Image8Right", "Image8", {54, 454}, {150, 454}, {104, 404}},
    {"Image9Left", "Image9", {354, 454}, {260, 454}, {204, 404}},
}};

// A drag that must neither move anything nor count.
struct NoSlide {
    const char* Name;
    Button With;
    Point From;
    Point To;
};

inline void PrintTo(const NoSlide& drag, std::ostream* os) { *os << drag.Name; }

inline constexpr std::array<NoSlide, 6> RefusedDrags{{
    // Image10 lies below Image1.
    {"Image1DownIntoImage10", Button::Left, {204, 104}, {204, 260}},
    // Image3 stands in the top-left corner of the field.
    {"Image3UpOutOfTheField", Button::Left, {54, 104}, {54, 1}},
    {"Image3LeftOutOfTheWindow", Button::Left, {54, 104}, {-40, 104}},
    // The pointer stays over the piece, the bottom and right edges being outside it.
    {"Image7WithinItself", Button::Left, {154, 354}, {203, 403}},
    // Drags with the other buttons never slide a piece.
    {"Image7DownWithTheRightButton", Button::Right, {154, 354}, {154, 460}},
    {"Image7DownWithTheMiddleButton", Button::Middle, {154, 354}, {154, 460}},
}};

// A drag after which only a known slide tells that the game has dealt with it: Image6 down is
// free whatever a refused drag did to Image7, and leaves every other piece in view.
inline constexpr Slide WitnessSlide{"Image6Down", "Image6", {254, 354}, {254, 460}, {204, 404}};

// Drags the witness until shows holds, within GameLimit; returns the last complaint, empty on
// success. A drag onto an occupied cell or out of the field is refused only at the game's next
// idle pass, and until then counts as a slide under way, during which a press is ignored: where
// the game takes the witness's press in the same batch of events as such a drag, before any idle
// pass, the witness is rightly ignored. It is therefore made again. However often it is made, it
// slides Image6 once at most: once Image6 has slid, its press lands on the empty cell left behind,
// and while Image6 slides, its press is ignored.
template <typename Session>
std::string DragWitnessUntilItShows(Session& session, const GameSession::Check& shows) {
    std::string complaint;
    RepeatUntilShown([&] { session.Drag(Button::Left, WitnessSlide.From, WitnessSlide.To); },
                     [&](milliseconds pace) {
                         complaint = session.WaitUntil(shows, pace);
                         return complaint.empty();
                     },
                     GameLimit);
    return complaint;
}

// The bodies of the tests that both suites make of the tables above. session is a GameSession or
// a WebSession, start the picture it showed once the game had drawn its start position.

template <typename Session>
void ExpectOneCellSlide(Session& session, const Screenshot& start, const Slide& slide) {
    const StartPiece& piece = Start(slide.Piece);
    session.Drag(Button::Left, slide.From, slide.To);

    const Screenshot expected = AfterSlide(start, piece.Bounds, slide.Landing);
    EXPECT_EQ(session.WaitUntil(Shows("Kostibal: 1", expected)), "");
    ASSERT_TRUE(session.LastPicture());
    const Screenshot& after = *session.LastPicture();
    const Area landed{slide.Landing.X, slide.Landing.Y, piece.Bounds.Width, piece.Bounds.Height};
    EXPECT_EQ(CheckPiece(after, landed, piece.Colours, piece.Name), "");
    EXPECT_EQ(CheckArea(after, piece.Bounds, ButtonFace), "") << "where " << piece.Name << " was";
}

template <typename Session>
void ExpectSlidingBackRestoresTheStart(Session& session, const Screenshot& start) {
    session.Drag(Button::Left, {154, 354}, {154, 460});
    const Screenshot down = AfterSlide(start, Start("Image7").Bounds, {104, 404});
    ASSERT_EQ(session.WaitUntil(Shows("Kostibal: 1", down)), "");
    session.Drag(Button::Left, {154, 454}, {154, 350});
    // The instructions that Image7 covered are drawn again.
    EXPECT_EQ(session.WaitUntil(Shows("Kostibal: 2", start)), "");
}

template <typename Session>
void ExpectNoChange(Session& session, const Screenshot& start, const NoSlide& drag) {
    session.Drag(drag.With, drag.From, drag.To);
    // Nothing to wait for after a drag that does nothing, so a known slide follows it: the game
    // handles events in order, and once that slide shows, the drag above has been dealt with.
    // Had the drag moved or counted anything, the picture or the count would differ.
    const Screenshot expected =
        AfterSlide(start, Start(WitnessSlide.Piece).Bounds, WitnessSlide.Landing);
    EXPECT_EQ(DragWitnessUntilItShows(session, Shows("Kostibal: 1", expected)), "");
    // A count that came late would show here.
    EXPECT_EQ(session.Caption(), "Kostibal: 1");
}

}  // namespace kostibal::e2e
