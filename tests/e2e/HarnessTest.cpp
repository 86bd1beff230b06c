// The harness's own helpers that need no display: the polling loop and the drag past a piece's
// edge that the whole-game tests and the soak slide with.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "PieceDrag.h"
#include "Poll.h"
#include "Process.h"

namespace kostibal::e2e {
namespace {

TEST(PollUntilTest, HoldsAtOnceWithoutWaiting) {
    int looks = 0;
    EXPECT_TRUE(PollUntil([&] { return ++looks == 1; }, milliseconds(60000), milliseconds(60000)));
    EXPECT_EQ(looks, 1);
}

TEST(PollUntilTest, LooksAgainUntilItHolds) {
    int looks = 0;
    EXPECT_TRUE(PollUntil([&] { return ++looks == 4; }, milliseconds(60000), milliseconds(1)));
    EXPECT_EQ(looks, 4);
}

TEST(PollUntilTest, LooksOnceWhenTheDeadlineHasPassed) {
    int looks = 0;
    EXPECT_FALSE(PollUntil([&] { return ++looks > 1; }, Clock::now() - milliseconds(1),
                           milliseconds(60000)));
    EXPECT_EQ(looks, 1);
}

TEST(PollUntilTest, GivesUpOnceTheLimitHasPassed) {
    int looks = 0;
    const Clock::time_point deadline = Clock::now() + milliseconds(200);
    EXPECT_FALSE(PollUntil([&] { return ++looks < 0; }, deadline, milliseconds(5)));
    EXPECT_GE(Clock::now(), deadline);
    EXPECT_GE(looks, 2);
}

// A factor of time limits that is no number ends the run at its first wait, in one line.
TEST(TimeFactorTest, OtherThanANumberFromOneEndsTheRunWithOneLine) {
    for (const char* factor : {"fast", "0.5", "2x", "0"}) {
        Environment env = Environment::Inherited();
        env.Set("KOSTIBAL_TEST_TIME_FACTOR", factor);
        ChildProcess run({"/proc/self/exe", "--gtest_filter=PollUntilTest.LooksAgainUntilItHolds"},
                         env, Output::Discard, Output::Capture);
        const std::optional<ExitStatus> status = run.WaitFor(milliseconds(30000));
        ASSERT_TRUE(status) << factor;
        EXPECT_EQ(status->Describe(), "exit code 2") << factor;
        EXPECT_EQ(run.CapturedErr(), std::string("KOSTIBAL_TEST_TIME_FACTOR must be a number from "
                                                 "1 to 1000, not \"") +
                                         factor + "\"\n");
    }
}

struct DragCase {
    const char* Name;
    Area Piece;
    int32_t DLeft;
    int32_t DTop;
    Point From;
    Point To;
};

void PrintTo(const DragCase& drag, std::ostream* os) { *os << drag.Name; }

class DragPastEdgeTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragPastEdgeTest, PressesAtTheCentreAndReleasesJustPastTheEdge) {
    const DragCase& c = GetParam();
    const PieceDrag drag = DragPastEdge(c.Piece, c.DLeft, c.DTop);
    EXPECT_EQ(drag.From.X, c.From.X);
    EXPECT_EQ(drag.From.Y, c.From.Y);
    EXPECT_EQ(drag.To.X, c.To.X);
    EXPECT_EQ(drag.To.Y, c.To.Y);
}

// The release lies 8 pixels past the edge the piece moves towards, on the line through its
// centre: out of the piece, and short of the cell beyond the one it slides into.
INSTANTIATE_TEST_SUITE_P(
    Directions, DragPastEdgeTest,
    ::testing::Values(DragCase{"SquareDown", {104, 304, 100, 100}, 0, 100, {154, 354}, {154, 412}},
                      DragCase{"SquareUp", {104, 304, 100, 100}, 0, -100, {154, 354}, {154, 296}},
                      DragCase{"SquareRight", {4, 404, 100, 100}, 100, 0, {54, 454}, {112, 454}},
                      DragCase{"SquareLeft", {304, 404, 100, 100}, -100, 0, {354, 454}, {296, 454}},
                      DragCase{"TallLeft", {304, 4, 100, 200}, -100, 0, {354, 104}, {296, 104}},
                      DragCase{"TallDown", {4, 4, 100, 200}, 0, 100, {54, 104}, {54, 212}},
                      DragCase{"WideUp", {104, 204, 200, 100}, 0, -100, {204, 254}, {204, 196}},
                      DragCase{"LargeRight", {104, 4, 200, 200}, 100, 0, {204, 104}, {312, 104}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.Name); });

TEST(DragPastEdgeInPlacesTest, RecordsThePieceWhereTheSlideLeavesIt) {
    std::map<std::string, Area> places{{"Image7", {104, 304, 100, 100}},
                                       {"Image6", {204, 304, 100, 100}}};
    const PieceDrag down = DragPastEdge(places, "Image7", 0, 100);
    EXPECT_EQ(down.From.Y, 354);
    EXPECT_EQ(down.To.Y, 412);
    EXPECT_EQ(places.at("Image7").Top, 404);
    EXPECT_EQ(places.at("Image7").Left, 104);
    EXPECT_EQ(places.at("Image6").Top, 304);
    // The next drag starts from where the record has the piece now.
    const PieceDrag back = DragPastEdge(places, "Image7", 0, -100);
    EXPECT_EQ(back.From.Y, 454);
    EXPECT_EQ(back.To.Y, 396);
    EXPECT_EQ(places.at("Image7").Top, 304);
    EXPECT_THROW(DragPastEdge(places, "Image11", 0, 100), std::out_of_range);
}

}  // namespace
}  // namespace kostibal::e2e
