// The faces built into the web page are the Liberation Sans faces cut down to the game's
// characters (dist/web/FaceCharacters.txt): each cut face must hold every character the game
// draws, and draw the labels pixel for pixel as the whole face does at every density a page
// renders them at.
#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Puzzle.h"
#include "Unit1.h"
#include "ui/Label.h"

namespace kostibal {
namespace {

// The web layer's three faces, as the page's cut (KOSTIBAL_WEB_FACES) and whole (KOSTIBAL_FACES).
constexpr const char* Faces[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                 "LiberationSans-Italic.ttf"};

using FontPointer = std::unique_ptr<TTF_Font, ui::FontDeleter>;
using SurfacePointer = std::unique_ptr<SDL_Surface, ui::SurfaceDeleter>;

FontPointer OpenFace(const std::string& folder, const char* face, int pixelHeight) {
    const std::string file = folder + "/" + face;
    FontPointer font(TTF_OpenFont(file.c_str(), static_cast<float>(pixelHeight)));
    if (!font) {
        ADD_FAILURE() << "cannot open " << file << ": " << SDL_GetError();
    }
    return font;
}

// The text's code points; a malformed sequence fails the test.
std::vector<Uint32> CodePoints(const std::string& utf8) {
    std::vector<Uint32> codes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        Uint32 code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                ADD_FAILURE() << "\"" << utf8 << "\" is no UTF-8";
                return codes;
            }
            code = (code << 6) | (next & 0x3F);
        }
        codes.push_back(code);
        i += length;
    }
    return codes;
}

class FaceTest : public ::testing::Test {
protected:
    // What the window draws with the faces: its labels' texts, read from the real window.
    std::vector<std::string> LabelTexts() {
        std::vector<std::string> texts;
        for (const ui::Control* control : form1.Form().Controls()) {
            if (const auto* label = dynamic_cast<const ui::Label*>(control)) {
                texts.push_back(label->Text());
            }
        }
        EXPECT_EQ(texts.size(), 3u) << "the window has three labels";
        return texts;
    }
    // Every text the game shows: the labels, the captions with any count, the winner's box.
    std::vector<std::string> ShownTexts() {
        std::vector<std::string> texts = LabelTexts();
        texts.push_back(form1.Form().Caption());
        texts.emplace_back(CaptionPrefix);
        texts.emplace_back("0123456789");
        texts.emplace_back(WinText);
        texts.emplace_back(WinCaption);
        return texts;
    }

    ui::Application app;  // SDL and SDL_ttf, started and stopped around each test
    TForm1 form1{app};
};

TEST_F(FaceTest, EveryCutFaceHoldsEveryCharacterTheGameShows) {
    const std::vector<std::string> texts = ShownTexts();
    for (const char* face : Faces) {
        const FontPointer font = OpenFace(KOSTIBAL_WEB_FACES, face, ui::DialogPixelHeight);
        ASSERT_TRUE(font);
        for (const std::string& text : texts) {
            for (Uint32 code : CodePoints(text)) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
                EXPECT_TRUE(TTF_FontHasGlyph(font.get(), code))
                    << face << " lacks " << hex << " of \"" << text << "\"";
            }
        }
    }
}

// As TextTexture renders a label: blended, in the label's ink, at the device's pixel height.
SurfacePointer Render(TTF_Font* font, const std::string& text) {
    SurfacePointer rendered(
        TTF_RenderText_Blended(font, text.c_str(), 0, SDL_Color{0, 0, 0, 255}));
    if (!rendered) {
        ADD_FAILURE() << "cannot render \"" << text << "\": " << SDL_GetError();
        return nullptr;
    }
    // One pixel layout for both, so that rows compare byte for byte.
    return SurfacePointer(SDL_ConvertSurface(rendered.get(), SDL_PIXELFORMAT_ARGB8888));
}

// The first differing pixel as "(x, y)", or nothing when the two are the same picture.
std::string FirstDifference(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h) {
        return "sizes " + std::to_string(a.w) + "x" + std::to_string(a.h) + " and " +
               std::to_string(b.w) + "x" + std::to_string(b.h);
    }
    for (int y = 0; y < a.h; ++y) {
        const auto* rowA = static_cast<const Uint32*>(a.pixels) + y * (a.pitch / 4);
        const auto* rowB = static_cast<const Uint32*>(b.pixels) + y * (b.pitch / 4);
        for (int x = 0; x < a.w; ++x) {
            if (rowA[x] != rowB[x]) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return "";
}

TEST_F(FaceTest, CutFacesDrawTheLabelsAsTheWholeFacesDo) {
    const std::vector<std::string> texts = LabelTexts();
    // Device pixels per client pixel: plain and double screens, the common phones' 2.625 and 3,
    // and a phone zoomed to no round figure.
    for (double scale : {1.0, 2.0, 2.625, 3.0, 2.574}) {
        const int pixelHeight = static_cast<int>(std::lround(ui::DialogPixelHeight * scale));
        for (const char* face : Faces) {
            const FontPointer cut = OpenFace(KOSTIBAL_WEB_FACES, face, pixelHeight);
            const FontPointer whole = OpenFace(KOSTIBAL_FACES, face, pixelHeight);
            ASSERT_TRUE(cut && whole);
            for (const std::string& text : texts) {
                const SurfacePointer fromCut = Render(cut.get(), text);
                const SurfacePointer fromWhole = Render(whole.get(), text);
                ASSERT_TRUE(fromCut && fromWhole);
                EXPECT_EQ(FirstDifference(*fromCut, *fromWhole), "")
                    << face << " at " << pixelHeight << " pixels draws \"" << text
                    << "\" otherwise when cut";
            }
        }
    }
}

}  // namespace
}  // namespace kostibal
