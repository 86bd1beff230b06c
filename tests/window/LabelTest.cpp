// Labels drawn from text rendered ahead of their first paint, beside the making of the window,
// against labels that render their text when first painted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Headless.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace kostibal {
namespace {

// The accents and the kerned pairs of the board's own labels.
const std::string Text = "Dostaňte žlutý čtverec ven!";

// The label on a form of that scale, read back one pixel per client pixel; prepared at
// preparedScale first unless that is 0.
std::vector<ui::Color> LabelPicture(const ui::Font& font, int scale, float preparedScale) {
    ui::Form form{ui::Form::Options{"label", 170, 20, SDL_WINDOWPOS_UNDEFINED,
                                    SDL_WINDOWPOS_UNDEFINED, ui::ButtonFace, scale}};
    ui::Label label({6, 4, 158, 13}, Text, &font,
                    ui::Label::Style{ui::Alignment::Center, ui::Layout::Bottom, true});
    if (preparedScale != 0) {
        label.Prepare(preparedScale);
    }
    form.Add(label);
    return form.Snapshot();
}

int InkOf(const std::vector<ui::Color>& picture) {
    int ink = 0;
    for (const ui::Color& c : picture) {
        ink += c.R < 128 && c.G < 128 && c.B < 128 ? 1 : 0;
    }
    return ink;
}

TEST(LabelTest, TextPreparedAheadDrawsExactlyAsTextRenderedAtThePaint) {
    ui::Application app;
    std::string problem;
    const std::optional<ui::Font> font =
        ui::Font::Open(ui::DialogFamilies, ui::DialogPixelHeight, true, false, problem);
    ASSERT_TRUE(font) << problem;
    const struct {
        int scale;
        float prepared;  // 0: not prepared
    } cases[] = {{1, 1}, {2, 2}, {1, 2}, {2, 1}, {3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("form at scale " + std::to_string(c.scale) + ", prepared at " +
                     std::to_string(c.prepared));
        const std::vector<ui::Color> renderedAtPaint = LabelPicture(*font, c.scale, 0);
        ASSERT_GT(InkOf(renderedAtPaint), 40) << "no text drawn";
        // Text prepared for another scale is not taken: it would be drawn at the wrong size.
        EXPECT_EQ(LabelPicture(*font, c.scale, c.prepared), renderedAtPaint);
    }
}

TEST(LabelTest, ALabelWithoutAFaceDrawsItsBoxAndPreparesNothing) {
    ui::Application app;
    ui::Form form{ui::Form::Options{"label", 40, 20}};
    ui::Label label({5, 5, 30, 10}, Text, nullptr,
                    ui::Label::Style{ui::Alignment::Left, ui::Layout::Top, false, ui::White});
    label.Prepare(1);
    form.Add(label);
    const std::vector<ui::Color> picture = form.Snapshot();
    EXPECT_EQ(picture[7 * 40 + 10], ui::White);
    EXPECT_EQ(InkOf(picture), 0);
}

}  // namespace
}  // namespace kostibal
