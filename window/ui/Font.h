// A typeface chosen through fontconfig and opened with SDL_ttf at a pixel height.
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kostibal::ui {

// Closes an SDL_ttf font.
struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

// An open face. Bold and italic come from the family's own faces where it has them.
class Font {
public:
    // The best installed face for a comma-separated family list, in order of preference
    // ("MS Sans Serif,Liberation Sans,sans-serif"), with characters pixelHeight pixels high.
    // Returns nothing and says why in problem when no face can be opened.
    static std::optional<Font> Open(const std::string& families, int pixelHeight, bool bold,
                                    bool italic, std::string& problem);
    // Releases fontconfig's configuration and caches; for shut-down, once no lookup runs any
    // more. A later Open loads them afresh.
    static void ReleaseLookup();

    TTF_Font* Get() const { return font_.get(); }
    // The file the face came from.
    const std::string& File() const { return file_; }
    // True when the face has a glyph for every character of the UTF-8 text.
    bool Covers(std::string_view utf8) const;

private:
    Font(TTF_Font* font, std::string file) : font_(font), file_(std::move(file)) {}

    std::unique_ptr<TTF_Font, FontDeleter> font_;
    std::string file_;
};

}  // namespace kostibal::ui
