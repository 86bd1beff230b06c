// Face selection in a web page, which has no font folder to look in: the Liberation Sans faces
// built into the program answer every family list.
#include "ui/Font.h"

#include <cstring>

#include "ui/web/BuiltInFaces.h"

namespace kostibal::ui {

std::optional<Font> Font::Open(const std::string&, int pixelHeight, bool bold, bool italic,
                               std::string& problem) {
    // Regular, bold and italic have faces of their own; bold italic is drawn slanted from bold.
    const char* file = bold     ? "LiberationSans-Bold.ttf"
                       : italic ? "LiberationSans-Italic.ttf"
                                : "LiberationSans-Regular.ttf";
    for (const BuiltInFace& face : BuiltInFaces()) {
        if (std::strcmp(face.File, file) == 0) {
            return OpenBytes(file, face.Bytes, 0, pixelHeight, false, bold && italic, problem);
        }
    }
    problem = std::string("no face ") + file + " is built in";
    return std::nullopt;
}

// The built-in faces are the program's own data: there is nothing to release.
void Font::ReleaseLookup() {}

}  // namespace kostibal::ui
