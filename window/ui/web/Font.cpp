// Face selection in a web page, which has no font folder to look in: the Liberation Sans faces
// built into the program's file system at link time answer every family list.
#include "ui/Font.h"

#include <cstdio>
#include <map>

namespace kostibal::ui {

namespace {

// Where the link puts the faces (see dist/web/Web.cmake).
constexpr const char* FaceFolder = "/fonts/";

// Each face file read whole, once: every size is opened from these bytes, where reading the
// built-in file piece by piece would cost a call into the page's file system for each seek.
std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>>& FaceBytes() {
    static std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> faces;
    return faces;
}

std::shared_ptr<const std::vector<unsigned char>> ReadFace(const std::string& path) {
    auto& kept = FaceBytes()[path];
    if (kept) {
        return kept;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    unsigned char chunk[16384];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    const bool complete = std::ferror(file) == 0;
    std::fclose(file);
    if (!complete) {
        return nullptr;
    }
    kept = std::move(bytes);
    return kept;
}

}  // namespace

std::optional<Font> Font::Open(const std::string&, int pixelHeight, bool bold, bool italic,
                               std::string& problem) {
    // Regular, bold and italic have faces of their own; bold italic is drawn slanted from bold.
    const char* file = bold     ? "LiberationSans-Bold.ttf"
                       : italic ? "LiberationSans-Italic.ttf"
                                : "LiberationSans-Regular.ttf";
    const std::string path = std::string(FaceFolder) + file;
    Bytes bytes = ReadFace(path);
    if (!bytes) {
        problem = "cannot read " + path;
        return std::nullopt;
    }
    return OpenBytes(path, std::move(bytes), 0, pixelHeight, false, bold && italic, problem);
}

// The faces' bytes stay for as long as a face opened from them may be drawn with.
void Font::ReleaseLookup() {}

}  // namespace kostibal::ui
