// What every platform's face lookup shares: opening the chosen file, and glyph coverage.
#include "Font.h"

#include <cstdint>

#include "Basics.h"
#include "Platform.h"

namespace kostibal::ui {

namespace {

// Decodes UTF-8 one code point at a time; malformed bytes come out as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // The byte is made unsigned before any shift or comparison, since a plain char may be negative
    // from 0x80 up. The caller must pass i below the text's size.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte matches no pattern and gets 0.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return U'\uFFFD';
    }
    // The mask strips the length bits. For C3 A9 it is 0x1F, leaving 3; the loop then makes (3 <<
    // 6) | 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded next
            // as a possible lead of its own.
            ++i;
            return U'\uFFFD';
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return code;
}

}  // namespace

std::optional<Font> Font::OpenFile(const std::string& file, int index, int pixelHeight,
                                   bool drawBold, bool drawItalic, std::string& problem) {
    // The empty bytes tell OpenAt to open by file name.
    return Opened(Font(file, {}, index, pixelHeight), drawBold, drawItalic, problem);
}

std::optional<Font> Font::OpenBytes(const std::string& file, Bytes bytes, int index,
                                    int pixelHeight, bool drawBold, bool drawItalic,
                                    std::string& problem) {
    // Here file serves only to name the face in error messages, unless bytes is empty, in which
    // case it is opened by name.
    return Opened(Font(file, bytes, index, pixelHeight), drawBold, drawItalic, problem);
}

// Opens the face anew at the given height and without a style. The caller owns the result, which
// is null on failure.
TTF_Font* Font::OpenAt(int pixelHeight) const {
    // SDL_ttf sizes at 72 dpi, so a point size of n gives characters n pixels high.
    const SDL_PropertiesID props = SDL_CreateProperties();
    if (props == 0) {
        return nullptr;
    }
    SDL_IOStream* source = nullptr;
    if (bytes_.empty()) {
        SDL_SetStringProperty(props, TTF_PROP_FONT_CREATE_FILENAME_STRING, file_.c_str());
    } else {
        // The stream reads the bytes in place without copying them, so they must stay valid for as
        // long as the face is open.
        source = SDL_IOFromConstMem(bytes_.data(), bytes_.size());
        SDL_SetPointerProperty(props, TTF_PROP_FONT_CREATE_IOSTREAM_POINTER, source);
        // Autoclose hands the stream to SDL_ttf, which closes it along with the face.
        SDL_SetBooleanProperty(props, TTF_PROP_FONT_CREATE_IOSTREAM_AUTOCLOSE_BOOLEAN, true);
    }
    SDL_SetFloatProperty(props, TTF_PROP_FONT_CREATE_SIZE_FLOAT, static_cast<float>(pixelHeight));
    SDL_SetNumberProperty(props, TTF_PROP_FONT_CREATE_FACE_NUMBER, index_);
    TTF_Font* font =
        (bytes_.empty() || source != nullptr) ? TTF_OpenFontWithProperties(props) : nullptr;
    SDL_DestroyProperties(props);
    return font;
}

// Finishes a Font that has its source but no face yet. Problem is written only on failure.
std::optional<Font> Font::Opened(Font font, bool drawBold, bool drawItalic, std::string& problem) {
    font.font_.reset(font.OpenAt(font.pixelHeight_));
    if (!font.font_) {
        problem = "cannot open " + font.file_ + ": " + SDL_GetError();
        return std::nullopt;
    }
    TTF_FontStyleFlags style = TTF_STYLE_NORMAL;
    if (drawBold) {
        style |= TTF_STYLE_BOLD;
    }
    if (drawItalic) {
        style |= TTF_STYLE_ITALIC;
    }
    TTF_SetFontStyle(font.font_.get(), style);
    MarkStartStep("faces");
    return font;
}

// True for empty text. Malformed bytes are looked up as U+FFFD, so they pass only if the face has
// that glyph.
bool Font::Covers(std::string_view utf8) const {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t code = NextCodePoint(utf8, i);
        if (!TTF_FontHasGlyph(font_.get(), static_cast<Uint32>(code))) {
            return false;
        }
    }
    return true;
}

TTF_Font* Font::Sized(int pixelHeight) const {
    if (pixelHeight == pixelHeight_) {
        return font_.get();
    }
    // Other heights are opened on first use and kept, so the font owns the pointer returned and
    // callers must not close it.
    auto& sized = sizes_[pixelHeight];
    if (!sized) {
        sized.reset(OpenAt(pixelHeight));
        if (!sized) {
            // The lookup above has already inserted an empty slot, which is taken out again so
            // that no null face stays in the map.
            sizes_.erase(pixelHeight);
            throw Error("cannot open " + file_ + ": " + SDL_GetError());
        }
        // OpenAt sets no style, so drawn bold or italic is carried over from the main face.
        TTF_SetFontStyle(sized.get(), TTF_GetFontStyle(font_.get()));
    }
    return sized.get();
}

void Font::Measure(const std::string& utf8, int& width, int& height) const {
    width = 0;
    height = TTF_GetFontHeight(font_.get());
    // Length 0 means the text runs to its terminating null. The size is that of the font's own
    // pixelHeight_, not of a face from Sized.
    if (!TTF_GetStringSize(font_.get(), utf8.c_str(), 0, &width, &height)) {
        throw Error(std::string("cannot measure text: ") + SDL_GetError());
    }
}

}  // namespace kostibal::ui
