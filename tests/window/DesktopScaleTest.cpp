// The desktop's scale chosen from GDK_SCALE and Xft.dpi, bad settings included, and the scale a
// window gets where it would not fit its screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/Form.h"
#include "ui/desktop/DesktopScale.h"

namespace kostibal {
namespace {

struct ScaleCase {
    std::optional<std::string> GdkScale;
    std::optional<std::string> XftDpi;
    double Expected;
    bool Warns;
};

TEST(DesktopScaleTest, GdkScaleFirstThenXftDpiWithItsFractionNeverBelowOne) {
    const std::optional<std::string> none;
    const ScaleCase cases[] = {
        {none, none, 1, false},      {none, "96", 1, false},
        {none, "120", 1.25, false},  {none, "144.0", 1.5, false},
        {none, "168", 1.75, false},  {none, "192", 2, false},
        {none, "100", 100.0 / 96, false},  // an odd density is kept as it is
        {none, "288", 3, false},     {none, "48", 1, false},  // never less than 1
        {none, "768", 8, false},                              // the largest scale taken
        {none, "768.5", 1, true},                             // beyond it: absurd
        {none, "1e9", 1, true},      {none, "abc", 1, true},
        {none, "192dpi", 1, true},   {none, "-192", 1, true},
        {none, "0", 1, true},        {none, "nan", 1, true},
        {none, "inf", 1, true},      {none, "", 1, false},  // set but empty: as if unset
        {"2", none, 2, false},       {"2", "96", 2, false},  // GDK_SCALE wins over Xft.dpi
        {"1", "144", 1, false},      {"8", none, 8, false},
        {"9", "144", 1.5, true},                               // too large: Xft.dpi instead
        {"0", "192", 2, true},       {"1.5", "192", 2, true},  // not whole
        {"two", none, 1, true},      {"", "120", 1.25, false},
        {"x", "y", 1, true},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE("GDK_SCALE " + c.GdkScale.value_or("unset") + ", Xft.dpi " +
                     c.XftDpi.value_or("unset"));
        std::string warning = "stale";
        EXPECT_DOUBLE_EQ(ui::ChooseDesktopScale(c.GdkScale, c.XftDpi, warning), c.Expected);
        EXPECT_EQ(!warning.empty(), c.Warns) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line: " << warning;
    }
}

struct FitCase {
    double Wanted;
    int UsableWidth;
    int UsableHeight;
    double Expected;
};

TEST(DesktopScaleTest, AWindowTooLargeForItsScreenTakesTheLargestQuarterThatFits) {
    // The board's client area, 408 x 508, with its frame 416 x 548 at scale 1.
    const FitCase cases[] = {
        {2, 1920, 1200, 2},       // 832 x 1096 fits
        {2, 1920, 1080, 1.75},    // 1096 high does not; 959 does
        {2, 1366, 768, 1.25},     // 685 of 768; 1.5 would take 822
        {1.5, 3840, 2160, 1.5},   // never more than asked
        {2, 832, 1096, 2},        // exactly the room it takes
        {2, 831, 1096, 1.75},     // one pixel short
        {1.75, 640, 480, 1},      // nothing fits: never below design size
        {3, 1920, 1080, 1.75},    // a large scale falls as far as it must
        {1.25, 1024, 600, 1},     // 1.09 fits: a quarter below it is 1
        {100.0 / 96, 800, 600, 100.0 / 96},  // an odd scale that fits is kept
        {2, 0, 0, 2},             // no usable area known: the desktop's scale stands
        {1, 300, 300, 1},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Wanted) + " on " + std::to_string(c.UsableWidth) + "x" +
                     std::to_string(c.UsableHeight));
        EXPECT_DOUBLE_EQ(ui::FittingScale(c.Wanted, 408, 508, c.UsableWidth, c.UsableHeight),
                         c.Expected);
    }
}

}  // namespace
}  // namespace kostibal
