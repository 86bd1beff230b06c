// The faces a web page draws its labels with, built into the program as its own constant data
// (dist/web/EmbedFaces.cmake writes them from the cut faces), so that they are there to open
// as soon as the program runs.
#pragma once
#include <span>

namespace kostibal::ui {

struct BuiltInFace {
    const char* File;  // the name of the cut face's file, as it was built in
    std::span<const unsigned char> Bytes;
};

// Every built-in face, for as long as the program runs.
std::span<const BuiltInFace> BuiltInFaces();

}  // namespace kostibal::ui
