// The Debian package as dpkg sees it: its control fields, its files and their modes, and its
// contents unpacked: valid desktop and AppStream data, hardened and stripped programs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Hardening.h"
#include "InstalledFiles.h"
#include "Process.h"

namespace kostibal::install {
namespace {

using e2e::CommandResult;
using e2e::Environment;
using e2e::milliseconds;
using e2e::RunCommand;

// Checks one built package file from three sides: what dpkg-deb reports of its fields and listing,
// the raw bytes of its ar archive, and the tree it unpacks to. The field and listing tests go
// through RunOk and cut the output up with Split, while the archive test reads the file directly.
// The fixture's tests share a single tree, extracted before the first of them and removed after
// the last. Expected values come from build-time macros and from lists written out here, so a
// change to what the package ships must be repeated in those lists.
const std::string Package = KOSTIBAL_PACKAGE_FILE;

// Standard output of a command that must succeed.
std::string RunOk(const std::vector<std::string>& argv) {
    const CommandResult result = RunCommand(argv, Environment::Inherited(), milliseconds{60000});
    // A fatal assertion cannot be used in a function that returns a value, so a failed command is
    // recorded and the caller goes on with whatever was printed. The message reads argv[1], so
    // argv needs at least two elements.
    EXPECT_TRUE(!result.TimedOut && result.Exit.Exited && result.Exit.Code == 0)
        << argv[0] << " " << argv[1] << ": " << result.Exit.Describe();
    return result.Out;
}

// Trims leading spaces only, so "a, b" split at ',' gives "a" and "b". Empty parts in the middle
// are kept as "", but a separator at the very end adds no part, and empty text gives none.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        const size_t first = part.find_first_not_of(' ');
        parts.push_back(first == std::string::npos ? "" : part.substr(first));
    }
    return parts;
}

// The paragraphs of a Debian control-style text, which empty lines part.
std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> paragraphs;
    for (size_t begin = 0; begin < text.size();) {
        size_t end = text.find("\n\n", begin);
        end = end == std::string::npos ? text.size() : end;
        if (end > begin) {
            paragraphs.push_back(text.substr(begin, end - begin));
        }
        begin = end + 2;
    }
    return paragraphs;
}

// The trailing newlines are dropped so that values can be compared exactly; newlines inside a
// value stay, which lets the description be split into lines.
std::string Field(const std::string& name) {
    std::string value = RunOk({KOSTIBAL_DPKG_DEB, "--field", Package, name});
    while (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    return value;
}

TEST(Package, ControlFieldsNameAGameInSectionGames) {
    EXPECT_EQ(Field("Package"), "kostibal");
    EXPECT_EQ(Field("Version"), KOSTIBAL_VERSION);
    EXPECT_EQ(Field("Section"), "games");
    EXPECT_EQ(Field("Priority"), "optional");
    EXPECT_EQ(Field("Architecture"), KOSTIBAL_ARCHITECTURE);
    EXPECT_NE(Field("Maintainer").find('@'), std::string::npos);
    // A synopsis line, then an extended description of several lines.
    const std::vector<std::string> description = Split(Field("Description"), '\n');
    // Fatal, because description[0] is read next and must exist.
    ASSERT_GE(description.size(), 3U);
    EXPECT_LE(description[0].size(), 80U);
}

// SDL 3 is the release's own package where it has one, else linked in: the package then needs
// the window systems' libraries that SDL would have brought, and no SDL package at all.
TEST(Package, DependsOnTheLibrariesTheProgramsLinkAndTheLabelsFontAndWhatWaylandNeeds) {
    std::set<std::string> names;
    for (const std::string& dependency : Split(Field("Depends"), ',')) {
        names.insert(dependency.substr(0, dependency.find(' ')));
    }
    std::vector<std::string> needed{"libc6",         "libstdc++6",
                                    "libfontconfig1", "fonts-liberation2",
                                    "libegl1",       "libdecor-0-plugin-1-cairo"};
    if constexpr (KOSTIBAL_SDL_LINKED_IN) {
        needed.insert(needed.end(), {"libx11-6", "libxext6", "libwayland-client0",
                                     "libwayland-egl1", "libxkbcommon0", "libdecor-0-0",
                                     "libfreetype6"});
    } else {
        needed.insert(needed.end(), {"libsdl3-0", "libsdl3-ttf0"});
    }
    for (const std::string& name : needed) {
        EXPECT_TRUE(names.contains(name)) << name << " missing from " << Field("Depends");
    }
    for (const std::string& name : names) {
        EXPECT_FALSE(name.starts_with("libsdl2")) << name << " in " << Field("Depends");
        if constexpr (KOSTIBAL_SDL_LINKED_IN) {
            EXPECT_FALSE(name.starts_with("libsdl")) << name << " in " << Field("Depends");
        }
    }
}

TEST(Package, HoldsExactlyTheGamesFilesWithRootOwnershipAndPlainModes) {
    // "-rwxr-xr-x root/root 67816 2026-12-16 07:26 ./usr/games/kostibal", one line a file.
    std::set<std::string> files;
    std::set<std::string> programs;
    for (const std::string& line : Split(RunOk({KOSTIBAL_DPKG_DEB, "--contents", Package}), '\n')) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        // A line with fewer than six fields is not an entry and is skipped. Extraction also stops
        // at spaces, so the paths compared here must contain none.
        if (!(fields >> mode >> owner >> size >> date >> time >> path)) {
            continue;
        }
        EXPECT_EQ(owner, "root/root") << path;
        // Folders are checked for their mode but not collected, so the expected set lists files
        // alone. A successful extraction never leaves mode empty, so mode[0] exists.
        if (mode[0] == 'd') {
            EXPECT_EQ(mode, "drwxr-xr-x") << path;
            continue;
        }
        EXPECT_TRUE(mode == "-rw-r--r--" || mode == "-rwxr-xr-x") << mode << " " << path;
        files.insert(path);
        if (mode == "-rwxr-xr-x") {
            programs.insert(path);
        }
    }
    std::set<std::string> expected{"./usr/games/kostibal",
                                   "./usr/games/kostibal-solve",
                                   "./usr/share/applications/kostibal.desktop",
                                   "./usr/share/metainfo/" KOSTIBAL_APP_ID ".metainfo.xml",
                                   "./usr/share/man/man6/kostibal.6.gz",
                                   "./usr/share/man/man6/kostibal-solve.6.gz",
                                   "./usr/share/doc/kostibal/copyright",
                                   "./usr/share/doc/kostibal/changelog.gz"};
    // "16" yields ./usr/share/icons/hicolor/16x16/apps/kostibal.png; the six icons bring the
    // expected set to 14 files.
    for (const char* size : {"16", "32", "48", "64", "128", "256"}) {
        expected.insert(std::string("./usr/share/icons/hicolor/") + size + "x" + size +
                        "/apps/kostibal.png");
    }
    // Comparing whole sets catches a file too many as well as a missing one.
    EXPECT_EQ(files, expected);
    EXPECT_EQ(programs,
              (std::set<std::string>{"./usr/games/kostibal", "./usr/games/kostibal-solve"}));
}

// The ar archive's members carry the commit's time (cmake/SourceDate.cmake), as the tarballs'
// do (below), never the build's: two builds of one commit are the same bytes.
TEST(Package, ArchiveMembersCarryTheCommitsTime) {
    std::ifstream in(Package, std::ios::binary);
    std::string magic(8, '\0');
    ASSERT_TRUE(in.read(magic.data(), static_cast<std::streamsize>(magic.size())));
    ASSERT_EQ(magic, "!<arch>\n");
    // Each member's header: name (16), time (12), owner, group, mode, size (10), "`\n".
    std::vector<std::string> members;
    std::string header(60, '\0');
    // The loop ends when fewer than 60 bytes are left, as at the end of the archive.
    while (in.read(header.data(), static_cast<std::streamsize>(header.size()))) {
        ASSERT_EQ(header.substr(58), "`\n") << "a broken member header after " << members.size();
        // Names are padded with spaces to 16 characters, so the first space ends the name.
        members.push_back(header.substr(0, header.find(' ')));
        // std::stoll stops at the padding after the digits, and throws if the field holds no
        // number.
        EXPECT_EQ(std::stoll(header.substr(16, 12)), KOSTIBAL_SOURCE_DATE) << members.back();
        const long long size = std::stoll(header.substr(48, 10));
        // Member data is padded to an even length: a size of 1001 skips 1002 bytes, one of 1000
        // skips 1000. Without this the next header would be read one byte off.
        in.seekg(size + size % 2, std::ios::cur);
    }
    // The order counts too: the format wants debian-binary first, then the control and data
    // archives.
    EXPECT_EQ(members, (std::vector<std::string>{"debian-binary", "control.tar.gz", "data.tar.gz"}));
}

// The package unpacked once into a folder of its own for the tests that read its files.
class UnpackedPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root_ = std::filesystem::temp_directory_path() /
                ("kostibal-package-" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left, so that no stale file
        // mixes with the extracted ones.
        std::filesystem::remove_all(root_);
        RunOk({KOSTIBAL_DPKG_DEB, "--extract", Package, root_.string()});
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root_); }
    // Joins by plain concatenation, so inside must start with "/"; an empty string gives the root
    // of the tree.
    static std::string Path(const std::string& inside) { return root_.string() + inside; }

private:
    // Static because GoogleTest makes a new fixture object for each test, while the suite's set-up
    // and tear-down run without one.
    static inline std::filesystem::path root_;
};

TEST_F(UnpackedPackage, DesktopEntryAndAppStreamDataAreValidTogether) {
    RunOk({KOSTIBAL_DESKTOP_VALIDATE, Path("/usr/share/applications/kostibal.desktop")});
    // validate-tree also checks that the metainfo's launchable names a desktop entry that is there.
    RunOk({KOSTIBAL_APPSTREAMCLI, "validate-tree", "--no-net", "--pedantic", Path("")});
    const auto entry =
        ParseDesktopEntry(ReadText(Path("/usr/share/applications/kostibal.desktop")));
    EXPECT_EQ(entry.at("Exec"), "/usr/games/kostibal");
}

TEST_F(UnpackedPackage, ProgramsAreHardenedAndStripped) {
    const struct {
        const char* Path;
        std::vector<std::string> Fortified;
    } programs[] = {{"/usr/games/kostibal", {"__fprintf_chk"}},
                    {"/usr/games/kostibal-solve", {"__printf_chk", "__fprintf_chk"}}};
    for (const auto& program : programs) {
        const hardening::ElfFacts facts = hardening::ReadElfFacts(Path(program.Path));
        // Built as the build was: hardened unless switched off, fortified when optimised.
        if constexpr (KOSTIBAL_HARDENED) {
            // A named vector gives both arms of the conditional below the same type; when the
            // build is not fortified, no checked functions are asked for.
            const std::vector<std::string> none;
            EXPECT_TRUE(
                hardening::HardeningFaults(facts, KOSTIBAL_FORTIFIED ? program.Fortified : none)
                    .empty())
                << program.Path;
        }
        // Checked whether or not the build was hardened.
        EXPECT_FALSE(facts.SymbolTable) << program.Path << " is not stripped";
    }
}

// The folders of the machine that built the package, which another builder's are not, are in
// no program: the project's own, and the cache that the libraries linked in were built in.
TEST_F(UnpackedPackage, ProgramsNameNoFolderOfTheBuildingMachine) {
    std::vector<std::string> folders{KOSTIBAL_SOURCE_DIR, KOSTIBAL_BINARY_DIR};
    if (!std::string(KOSTIBAL_LIBRARY_CACHE).empty()) {
        ASSERT_TRUE(std::filesystem::is_directory(KOSTIBAL_LIBRARY_CACHE))
            << KOSTIBAL_LIBRARY_CACHE;
        folders.emplace_back(KOSTIBAL_LIBRARY_CACHE);
    }
    for (const char* program : {"/usr/games/kostibal", "/usr/games/kostibal-solve"}) {
        std::ifstream in(Path(program), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty()) << program;
        for (const std::string& folder : folders) {
            EXPECT_EQ(bytes.find(folder), std::string::npos) << program << " names " << folder;
        }
    }
}

TEST_F(UnpackedPackage, EveryFileAndFolderCarriesTheCommitsTime) {
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Path(""))) {
        struct stat status {};
        // lstat looks at a symbolic link itself rather than at its target.
        ASSERT_EQ(lstat(entry.path().c_str(), &status), 0) << entry.path();
        EXPECT_EQ(status.st_mtime, KOSTIBAL_SOURCE_DATE) << entry.path();
        ++checked;
    }
    // Keeps the loop from passing on an empty or nearly empty tree. The 14 listed files and their
    // 23 folders make 37 entries.
    EXPECT_GT(checked, 20);
}

// Linked-in libraries travel with their copyright: SDL 3's and SDL3_ttf's files have paragraphs
// of their own, and a licence text shared by several paragraphs is given once.
TEST_F(UnpackedPackage, CopyrightNamesWhatTheGameLinksIn) {
    const std::string copyright = ReadText(Path("/usr/share/doc/kostibal/copyright"));
    std::set<std::string> named;
    std::set<std::string> given;
    for (const std::string& paragraph : Paragraphs(copyright)) {
        const std::string first = paragraph.substr(0, paragraph.find('\n'));
        const size_t licence = paragraph.find("\nLicense: ");
        if (first.starts_with("License: ")) {
            EXPECT_TRUE(given.insert(first.substr(9)).second) << "twice: " << first;
        } else if (licence != std::string::npos) {
            const size_t end = paragraph.find('\n', licence + 1);
            named.insert(paragraph.substr(licence + 10, end == std::string::npos
                                                            ? std::string::npos
                                                            : end - licence - 10));
        }
    }
    EXPECT_TRUE(named.contains("Expat")) << copyright;
    for (const char* files : {"\nFiles: SDL3/*\n", "\nFiles: SDL3_ttf/*\n"}) {
        EXPECT_EQ(copyright.find(files) != std::string::npos, KOSTIBAL_SDL_LINKED_IN != 0)
            << files;
    }
    // Whether each licence named has its text, lintian checks (PackageLintian).
    if constexpr (KOSTIBAL_SDL_LINKED_IN) {
        EXPECT_TRUE(given.contains("Zlib")) << copyright;
    }
}

TEST_F(UnpackedPackage, ChangelogIsOfThisVersion) {
    EXPECT_EQ(ChangelogVersion(ReadGzipText(Path("/usr/share/doc/kostibal/changelog.gz"))),
              KOSTIBAL_VERSION);
}

}  // namespace
}  // namespace kostibal::install
