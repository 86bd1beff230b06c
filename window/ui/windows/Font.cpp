// Face selection on Windows, where there is no fontconfig: the faces registered for the font
// folder first, then faces shipped beside the program; SDL_ttf opens the one chosen.
#include <SDL3/SDL.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "ui/Font.h"

namespace kostibal::ui {

namespace {

// One face file and what it holds.
struct Face {
    std::string Family;
    bool Bold = false;
    bool Italic = false;
    std::string File;
};

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back();
    return result;
}

std::wstring Wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 1) {
        return {};
    }
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), size);
    result.pop_back();
    return result;
}

// Family names compare without regard to ASCII case, as Windows compares them.
bool SameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && SameName(text.substr(text.size() - end.size()), end);
}

// Cuts end off text when text ends with it.
bool StripEnd(std::string& text, const std::string& end) {
    if (!EndsWith(text, end)) {
        return false;
    }
    text.resize(text.size() - end.size());
    return true;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A registered name such as "Arial Bold Italic (TrueType)" as family and style. Bitmap faces
// ("MS Sans Serif 8,10,12,14,18,24") and collections ("Cambria & Cambria Math") are not
// taken: the one cannot be scaled, the other does not say which face is which.
bool ParseRegisteredName(std::string name, Face& face) {
    if (!StripEnd(name, " (TrueType)") && !StripEnd(name, " (OpenType)")) {
        return false;
    }
    if (name.find('&') != std::string::npos) {
        return false;
    }
    face.Italic = StripEnd(name, " Italic") || StripEnd(name, " Oblique");
    face.Bold = StripEnd(name, " Bold");
    StripEnd(name, " Regular");
    face.Family = Trimmed(name);
    return !face.Family.empty();
}

// The faces registered under root's Fonts key. A value is a file name in the font folder or,
// for a face installed for one user, a full path.
void AddRegistered(HKEY root, const std::string& fontFolder, std::vector<Face>& faces) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                      &key) != ERROR_SUCCESS) {
        return;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        DWORD nameLength = static_cast<DWORD>(std::size(name));
        wchar_t data[MAX_PATH + 1] = {};
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, i, name, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        Face face;
        if (!ParseRegisteredName(Utf8(name), face)) {
            continue;
        }
        face.File = Utf8(data);
        const bool absolute = face.File.size() > 2 && (face.File[1] == ':' || face.File[0] == '\\');
        if (!absolute) {
            face.File = fontFolder + "\\" + face.File;
        }
        faces.push_back(std::move(face));
    }
    RegCloseKey(key);
}

// The faces in the program's own folder, named by what they say of themselves.
void AddShipped(int pixelHeight, std::vector<Face>& faces) {
    // SDL keeps the path for as long as it runs.
    const char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return;
    }
    const std::string folder = base;
    for (const wchar_t* pattern : {L"*.ttf", L"*.otf"}) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((Wide(folder) + pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            continue;
        }
        do {
            const std::string file = folder + Utf8(found.cFileName);
            TTF_Font* font = TTF_OpenFont(file.c_str(), static_cast<float>(pixelHeight));
            if (font == nullptr) {
                continue;
            }
            const char* family = TTF_GetFontFamilyName(font);
            const char* styleName = TTF_GetFontStyleName(font);
            const std::string style = styleName != nullptr ? styleName : "";
            Face face{family != nullptr ? family : "", style.find("Bold") != std::string::npos,
                      style.find("Italic") != std::string::npos ||
                          style.find("Oblique") != std::string::npos,
                      file};
            TTF_CloseFont(font);
            if (!face.Family.empty()) {
                faces.push_back(std::move(face));
            }
        } while (FindNextFileW(search, &found) != 0);
        FindClose(search);
    }
}

std::string FontFolder() {
    wchar_t windows[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length > MAX_PATH) {
        return "C:\\Windows\\Fonts";
    }
    return Utf8(windows) + "\\Fonts";
}

// The names a requested family is looked for under, best first. The classic dialog face is a
// bitmap face that cannot be scaled; its TrueType twin has its metrics.
std::vector<std::string> NamesFor(const std::string& family) {
    if (SameName(family, "MS Sans Serif")) {
        return {"Microsoft Sans Serif"};
    }
    if (SameName(family, "sans-serif")) {
        return {"Microsoft Sans Serif", "Arial", "Segoe UI", "Tahoma"};
    }
    return {family};
}

}  // namespace

std::optional<Font> Font::Open(const std::string& families, int pixelHeight, bool bold, bool italic,
                               std::string& problem) {
    std::vector<Face> faces;
    const std::string fontFolder = FontFolder();
    AddRegistered(HKEY_CURRENT_USER, fontFolder, faces);
    AddRegistered(HKEY_LOCAL_MACHINE, fontFolder, faces);
    AddShipped(pixelHeight, faces);

    std::string lastProblem;
    size_t start = 0;
    while (start <= families.size()) {
        size_t end = families.find(',', start);
        if (end == std::string::npos) {
            end = families.size();
        }
        const std::string family = Trimmed(families.substr(start, end - start));
        start = end + 1;
        for (const std::string& name : NamesFor(family)) {
            // The face of the very style first; else the family's plain face, drawn bold or
            // slanted by SDL_ttf; else any face of the family.
            const Face* chosen = nullptr;
            for (int pass = 0; pass < 3 && chosen == nullptr; ++pass) {
                for (const Face& face : faces) {
                    const bool fits = pass == 0   ? face.Bold == bold && face.Italic == italic
                                      : pass == 1 ? !face.Bold && !face.Italic
                                                  : true;
                    if (fits && SameName(face.Family, name)) {
                        chosen = &face;
                        break;
                    }
                }
            }
            if (chosen == nullptr) {
                continue;
            }
            if (auto font = OpenFile(chosen->File, 0, pixelHeight, bold && !chosen->Bold,
                                     italic && !chosen->Italic, lastProblem)) {
                return font;
            }
        }
    }
    problem = !lastProblem.empty()
                  ? lastProblem
                  : "no face of \"" + families + "\" in the font folder or beside the program";
    return std::nullopt;
}

// The registry and the folders are read afresh by every Open: nothing is kept to release.
void Font::ReleaseLookup() {}

}  // namespace kostibal::ui
