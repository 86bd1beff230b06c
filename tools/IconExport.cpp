// Writes the globe icon as a PNG of one size, or as a Windows .ico of several, for the build.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "IconFiles.h"

namespace {

// Checks the whole command line before any icon is made, so a bad argument returns 2 with nothing
// written. The ending of the first argument picks the format, and the format sets both the size
// limit and how many sizes are allowed. Scaling and encoding happen in memory and the file is
// written last; a standard exception from these steps becomes a message and exit code 1.
constexpr const char* Usage =
    "usage: kostibal_icon FILE.png SIZE | kostibal_icon FILE.ico [SIZE...] "
    "(default sizes 16 32 48 256)";
constexpr int MaxPngSize = 4096;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A size in pixels from the command line, or 0 when the text is not one within 1 to limit.
int ParseSize(const std::string& text, int limit) {
    // Five digits give at most 99999, so std::stoi cannot go out of range, and the digit test
    // rules out signs and spaces. "00016" passes as 16.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    const int size = std::stoi(text);
    return size >= 1 && size <= limit ? size : 0;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "kostibal_icon: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return Fail(Usage);
    }
    const std::string& path = args[0];
    const bool ico = EndsWith(path, ".ico");
    if (!ico && !EndsWith(path, ".png")) {
        return Fail("the output file's name must end in .png or .ico: " + path);
    }
    std::vector<int> sizes;
    for (size_t i = 1; i < args.size(); ++i) {
        // The limit depends on the format: 512 is accepted for a PNG but refused for an .ico.
        const int limit = ico ? kostibal::MaxIcoSize : MaxPngSize;
        const int size = ParseSize(args[i], limit);
        if (size == 0) {
            return Fail("not a size from 1 to " + std::to_string(limit) + ": \"" + args[i] + "\"");
        }
        sizes.push_back(size);
    }
    if (ico && sizes.empty()) {
        sizes = {16, 32, 48, 256};
    }
    // The sizes[0] below relies on this check.
    if (!ico && sizes.size() != 1) {
        return Fail("a PNG takes exactly one size; " + std::string(Usage));
    }
    try {
        const kostibal::GlobePixels icon = kostibal::MakeGlobePixels();
        // The bytes are complete before WriteFileBytes opens the path, so a failed encoding leaves
        // an existing file as it was.
        kostibal::WriteFileBytes(path,
                                 ico ? kostibal::EncodeIco(icon, sizes)
                                     : kostibal::EncodePng(kostibal::ScaleIcon(icon, sizes[0])));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kostibal_icon: %s\n", error.what());
        return 1;
    }
    return 0;
}
