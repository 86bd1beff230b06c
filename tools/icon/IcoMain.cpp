// kostibal_ico FILE: writes the globe icon as a Windows .ico file, for the program's resources.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "IcoFile.h"

// Encodes the globe in memory before opening the output, so an existing file is only replaced once
// all the bytes are ready. Exit code 2 means wrong usage, 1 a file that could not be created or
// written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kostibal_ico OUTPUT.ico\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = kostibal::EncodeIco(kostibal::MakeGlobePixels());
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "kostibal_ico: cannot create %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the test so that it runs even after a short write; it can also report
    // a failed flush.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "kostibal_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
