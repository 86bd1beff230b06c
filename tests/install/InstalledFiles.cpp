// Plain string handling over whole files; gzip through zlib, as gzip itself would read them.
#include "InstalledFiles.h"

#include <sys/stat.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kostibal::install {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the whole decompressed content, and throws both when the file cannot be opened and when
// it is not gzip data.
std::string ReadGzipText(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw std::runtime_error("cannot open " + path);
    }
    // gzread passes plain files through unchanged, so the magic number is checked first.
    const bool compressed = gzdirect(file) == 0;
    std::string text;
    char buffer[4096];
    int n = 0;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    // The outcome is kept until the file is closed, so the handle is released before either error
    // throws.
    const bool failed = n < 0;
    gzclose(file);
    if (!compressed || failed) {
        throw std::runtime_error(path + " is not a gzip file");
    }
    return text;
}

// Collects the keys of the [Desktop Entry] group alone; a repeated key keeps its last value.
// Localised keys stay whole, so "Comment[cs]" is separate from "Comment".
std::map<std::string, std::string> ParseDesktopEntry(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            // Any other group header switches collecting off again.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (inEntry && equals != std::string::npos) {
            // Splits at the first equals sign, so a value may contain more of them; spaces around
            // it are kept.
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

// A flat scan, not an XML parser: each text is the raw markup between the tags, entities
// undecoded, so a result can be searched again for its child elements.
std::vector<std::string> ElementTexts(const std::string& xml, const std::string& name) {
    std::vector<std::string> texts;
    const std::string close = "</" + name + ">";
    size_t at = 0;
    while ((at = xml.find("<" + name, at)) != std::string::npos) {
        const size_t after = at + name.size() + 1;
        if (after >= xml.size() || (xml[after] != '>' && xml[after] != ' ')) {
            // Searching for "developer" also hits "<developer_name>", where the next character is
            // "_".
            at = after;  // a longer name that starts the same
            continue;
        }
        const size_t open = xml.find('>', after);
        if (open == std::string::npos) {
            break;
        }
        if (xml[open - 1] == '/') {
            texts.emplace_back();  // <name/>
            at = open;
            continue;
        }
        const size_t end = xml.find(close, open);
        if (end == std::string::npos) {
            break;
        }
        texts.push_back(xml.substr(open + 1, end - open - 1));
        // Resuming past the closing tag means the inside of a match is not searched for the same
        // name.
        at = end + close.size();
    }
    return texts;
}

std::optional<std::string> AttributeOf(const std::string& xml, const std::string& name,
                                       const std::string& attribute) {
    const size_t at = xml.find("<" + name + " ");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // Cutting at the tag's end keeps a later element's attribute from being found.
    const std::string tag = xml.substr(at, xml.find('>', at) - at);
    const size_t key = tag.find(" " + attribute + "=\"");
    if (key == std::string::npos) {
        return std::nullopt;
    }
    // The 3 covers the space, the equals sign and the opening quote: in <url type="homepage"> key
    // is 4, so the value starts at 4 + 4 + 3 = 11.
    const size_t start = key + attribute.size() + 3;
    return tag.substr(start, tag.find('"', start) - start);
}

std::string ChangelogVersion(const std::string& changelog) {
    const size_t open = changelog.find(" (");
    const size_t close = changelog.find(')', open);
    // The bracketed version must open on the first line.
    if (open == std::string::npos || close == std::string::npos || open > changelog.find('\n')) {
        return "";
    }
    // For "kostibal (1.2)", open is 8 and close 13, giving the 3 characters from 10.
    return changelog.substr(open + 2, close - open - 2);
}

// Tests the owner's execute bit, following symbolic links; a path that cannot be examined gives
// false.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

}  // namespace kostibal::install
