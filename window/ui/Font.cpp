// Face selection: fontconfig ranks the installed faces, SDL_ttf opens the winner.
#include "Font.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>

#include "Basics.h"

namespace kostibal::ui {

namespace {

// Owns a fontconfig pattern.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Decodes UTF-8 one code point at a time; malformed bytes come out as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return U'\uFFFD';
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return U'\uFFFD';
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return code;
}

}  // namespace

std::optional<Font> Font::Open(const std::string& families, int pixelHeight, bool bold, bool italic,
                               std::string& problem) {
    if (FcInit() == FcFalse) {
        problem = "fontconfig cannot load its configuration";
        return std::nullopt;
    }
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(families.c_str())));
    if (!pattern) {
        problem = "fontconfig cannot parse the family list \"" + families + "\"";
        return std::nullopt;
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        problem = "no installed face matches \"" + families + "\"";
        return std::nullopt;
    }
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);

    const std::string path(reinterpret_cast<const char*>(file));
    // SDL_ttf sizes at 72 dpi, so a point size of n gives characters n pixels high.
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelHeight, index);
    if (font == nullptr) {
        problem = "cannot open " + path + ": " + TTF_GetError();
        return std::nullopt;
    }
    // Where the family has no bold or italic face of its own, SDL_ttf draws one.
    int style = TTF_STYLE_NORMAL;
    if (bold && weight < FC_WEIGHT_DEMIBOLD) {
        style |= TTF_STYLE_BOLD;
    }
    if (italic && slant == FC_SLANT_ROMAN) {
        style |= TTF_STYLE_ITALIC;
    }
    TTF_SetFontStyle(font, style);
    return Font(font, path, index, pixelHeight);
}

// Every pattern of ours is destroyed by the time this runs (Pattern owns each), as fontconfig
// requires of FcFini.
void Font::ReleaseLookup() { FcFini(); }

bool Font::Covers(std::string_view utf8) const {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t code = NextCodePoint(utf8, i);
        if (!TTF_GlyphIsProvided32(font_.get(), static_cast<Uint32>(code))) {
            return false;
        }
    }
    return true;
}

TTF_Font* Font::Sized(int pixelHeight) const {
    if (pixelHeight == pixelHeight_) {
        return font_.get();
    }
    auto& sized = sizes_[pixelHeight];
    if (!sized) {
        sized.reset(TTF_OpenFontIndex(file_.c_str(), pixelHeight, index_));
        if (!sized) {
            sizes_.erase(pixelHeight);
            throw Error("cannot open " + file_ + ": " + TTF_GetError());
        }
        TTF_SetFontStyle(sized.get(), TTF_GetFontStyle(font_.get()));
    }
    return sized.get();
}

void Font::Measure(const std::string& utf8, int& width, int& height) const {
    width = 0;
    height = TTF_FontHeight(font_.get());
    if (TTF_SizeUTF8(font_.get(), utf8.c_str(), &width, &height) != 0) {
        throw Error(std::string("cannot measure text: ") + TTF_GetError());
    }
}

}  // namespace kostibal::ui
