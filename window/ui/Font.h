// A typeface chosen by the platform (fontconfig, the Windows font folder, or the faces built
// into a web page) and opened with SDL_ttf at a pixel height.
#pragma once

#include <SDL3_ttf/SDL_ttf.h>

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kostibal::ui {

// The classic dialog face at 96 dpi (8 points, characters 11 pixels high), then a face with its
// metrics, then whatever sans-serif face is there: for labels, buttons and message boxes.
inline constexpr const char* DialogFamilies = "MS Sans Serif,Liberation Sans,sans-serif";
inline constexpr int DialogPixelHeight = 11;

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

// An open face. Bold and italic come from the family's own faces where it has them.
class Font {
public:
    // The best installed face for a comma-separated family list, in order of preference
    // ("MS Sans Serif,Liberation Sans,sans-serif"), with characters pixelHeight pixels high.
    // Returns nothing and says why in problem when no face can be opened. Each platform has
    // its own way of finding the face (Font.cpp in its folder).
    static std::optional<Font> Open(const std::string& families, int pixelHeight, bool bold,
                                    bool italic, std::string& problem);
    // Releases what the platform's lookup keeps (fontconfig's configuration and caches); for
    // shut-down, once no lookup runs any more. A later Open loads it afresh.
    static void ReleaseLookup();

    TTF_Font* Get() const { return font_.get(); }
    // The same face and style with characters pixelHeight pixels high, for drawing on a scaled
    // window; throws Error when it cannot be opened.
    TTF_Font* Sized(int pixelHeight) const;
    int PixelHeight() const { return pixelHeight_; }
    // The file the face came from.
    const std::string& File() const { return file_; }
    // True when the face has a glyph for every character of the UTF-8 text.
    bool Covers(std::string_view utf8) const;
    // The width and height in pixels of the UTF-8 text drawn in one line.
    void Measure(const std::string& utf8, int& width, int& height) const;

private:
    // A face file's contents, which outlive every face opened from them.
    using Bytes = std::span<const unsigned char>;

    // Opens face index of file; SDL_ttf draws bold or italic where the file's face lacks it.
    static std::optional<Font> OpenFile(const std::string& file, int index, int pixelHeight,
                                        bool drawBold, bool drawItalic, std::string& problem);
    // The same from the file's contents, held in memory, which every size is opened from.
    static std::optional<Font> OpenBytes(const std::string& file, Bytes bytes, int index,
                                         int pixelHeight, bool drawBold, bool drawItalic,
                                         std::string& problem);

    Font(std::string file, Bytes bytes, int index, int pixelHeight)
        : file_(std::move(file)), bytes_(bytes), index_(index),
          pixelHeight_(pixelHeight) {}
    // The face at pixelHeight, or nullptr with SDL_ttf's error.
    TTF_Font* OpenAt(int pixelHeight) const;
    static std::optional<Font> Opened(Font font, bool drawBold, bool drawItalic,
                                      std::string& problem);

    std::unique_ptr<TTF_Font, FontDeleter> font_;
    std::string file_;
    Bytes bytes_;  // the file's contents where the face is opened from memory, else empty
    int index_;
    int pixelHeight_;
    // Other sizes of the face, opened when first drawn with.
    mutable std::map<int, std::unique_ptr<TTF_Font, FontDeleter>> sizes_;
};

}  // namespace kostibal::ui
