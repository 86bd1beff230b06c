// The desktop's scale chosen from GDK_SCALE and Xft.dpi, bad settings included.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/desktop/DesktopScale.h"

namespace kostibal {
namespace {

struct ScaleCase {
    std::optional<std::string> GdkScale;
    std::optional<std::string> XftDpi;
    int Expected;
    bool Warns;
};

TEST(DesktopScaleTest, GdkScaleFirstThenXftDpiRoundedDownNeverBelowOne) {
    const std::optional<std::string> none;
    const ScaleCase cases[] = {
        {none, none, 1, false},    {none, "96", 1, false},
        {none, "120", 1, false},    // 1.25 rounds down
        {none, "144.0", 1, false},  // 1.5 too
        {none, "191.9", 1, false}, {none, "192", 2, false},
        {none, "288", 3, false},   {none, "48", 1, false},  // never less than 1
        {none, "863", 8, false},                            // 8.99: the largest scale taken
        {none, "864", 1, true},                             // 9 is absurd
        {none, "1e9", 1, true},    {none, "abc", 1, true},
        {none, "192dpi", 1, true}, {none, "-192", 1, true},
        {none, "nan", 1, true},    {none, "", 1, false},   // set but empty: as if unset
        {"2", none, 2, false},     {"2", "96", 2, false},  // GDK_SCALE wins over Xft.dpi
        {"1", "192", 1, false},    {"8", none, 8, false},
        {"9", "192", 2, true},                               // too large: passed over for Xft.dpi
        {"0", "192", 2, true},     {"1.5", "192", 2, true},  // not whole
        {"two", none, 1, true},    {"", "192", 2, false},
        {"x", "y", 1, true},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE("GDK_SCALE " + c.GdkScale.value_or("unset") + ", Xft.dpi " +
                     c.XftDpi.value_or("unset"));
        std::string warning = "stale";
        EXPECT_EQ(ui::ChooseDesktopScale(c.GdkScale, c.XftDpi, warning), c.Expected);
        EXPECT_EQ(!warning.empty(), c.Warns) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line: " << warning;
    }
}

}  // namespace
}  // namespace kostibal
