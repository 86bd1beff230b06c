// Face selection on Linux: fontconfig ranks the installed faces, SDL_ttf opens the winner.
#include "ui/Font.h"

#include <fontconfig/fontconfig.h>

namespace kostibal::ui {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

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

    // Where the family has no bold or italic face of its own, SDL_ttf draws one.
    return OpenFile(reinterpret_cast<const char*>(file), index, pixelHeight,
                    bold && weight < FC_WEIGHT_DEMIBOLD, italic && slant == FC_SLANT_ROMAN,
                    problem);
}

// Every pattern of ours is destroyed by the time this runs (Pattern owns each), as fontconfig
// requires of FcFini.
void Font::ReleaseLookup() { FcFini(); }

}  // namespace kostibal::ui
