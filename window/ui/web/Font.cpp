// Face selection in a web page, which has no font folder to look in: the Liberation Sans faces
// built into the program's file system at link time answer every family list.
#include "ui/Font.h"

namespace kostibal::ui {

namespace {

// Where the link puts the faces (see dist/web/Web.cmake).
constexpr const char* FaceFolder = "/fonts/";

}  // namespace

std::optional<Font> Font::Open(const std::string&, int pixelHeight, bool bold, bool italic,
                               std::string& problem) {
    // Regular, bold and italic have faces of their own; bold italic is drawn slanted from bold.
    const char* file = bold     ? "LiberationSans-Bold.ttf"
                       : italic ? "LiberationSans-Italic.ttf"
                                : "LiberationSans-Regular.ttf";
    return OpenFile(std::string(FaceFolder) + file, 0, pixelHeight, false, bold && italic, problem);
}

// The faces are files the link built in: nothing is kept to release.
void Font::ReleaseLookup() {}

}  // namespace kostibal::ui
