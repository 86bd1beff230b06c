// Reading what an install or a package put down: text files, gzip-compressed ones, desktop
// entries and simple XML elements.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kostibal::install {

// The whole file as text; throws std::runtime_error when it cannot be read.
std::string ReadText(const std::string& path);
// The uncompressed text of a gzip file; throws std::runtime_error when it is not one.
std::string ReadGzipText(const std::string& path);

// The keys of a desktop entry's [Desktop Entry] group and their values, as written.
std::map<std::string, std::string> ParseDesktopEntry(const std::string& text);

// The text of each element <name ...>text</name> in xml, in order (attributes ignored, nesting of
// the same name not supported).
std::vector<std::string> ElementTexts(const std::string& xml, const std::string& name);
// The value of attribute in the first start tag <name ...>, if there is one.
std::optional<std::string> AttributeOf(const std::string& xml, const std::string& name,
                                       const std::string& attribute);

// The version in the first line of a Debian changelog, "kostibal (1.0) unstable; ...".
std::string ChangelogVersion(const std::string& changelog);

// True when path names a regular file that its owner may execute.
bool IsExecutableFile(const std::string& path);

}  // namespace kostibal::install
