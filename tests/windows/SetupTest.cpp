// The player's setup, run under Wine as a player or a script runs it: silent installs to the
// default folder and to one with spaces, the entry among the installed apps, the Start-menu
// shortcut, the installed game, an upgrade, the uninstaller, and the welcome page's language.
//
// Each test installs into a copy of the prepared Wine prefix of its own, thrown away after it,
// so that no test sees another's install and the prepared prefix stays as it was made.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameSession.h"
#include "PicturePng.h"
#include "Poll.h"
#include "Process.h"
#include "VirtualDisplay.h"

namespace kostibal::e2e {
namespace {

namespace fs = std::filesystem;

constexpr milliseconds CommandLimit{60000};
constexpr milliseconds UninstallLimit{30000};
const std::string UninstallKey = R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall)";
const std::string MachineUninstallKey =
    R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall)";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Every file under root, by its path relative to root.
std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> files;
    if (fs::exists(root)) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            files.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    return files;
}

std::string TrimLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) {
        s.pop_back();
    }
    return s;
}

// One value of a registry key as `reg query` prints it: its type and its text.
struct RegistryValue {
    std::string Type;
    std::string Data;
    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};
std::ostream& operator<<(std::ostream& os, const RegistryValue& v) {
    return os << v.Type << " " << v.Data;
}

// A new folder in the temporary one, named after name: two runs of the tests at once, in one
// build folder or two, never meet in it.
fs::path TemporaryFolder(std::string name) {
    // A parameterised test's name has slashes.
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '-');
    std::string folder = (fs::temp_directory_path() / ("kostibal-" + name + "-XXXXXX")).string();
    if (mkdtemp(folder.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder for " + name);
    }
    return folder;
}

// A Wine prefix of the test's own, copied from the prepared one.
class Prefix {
public:
    explicit Prefix(const std::string& name)
        : folder_(TemporaryFolder("setup-" + name)),
          root_(folder_ / "prefix"),
          env_(Environment::Inherited()) {
        const CommandResult copy =
            RunCommand({"/bin/cp", "-a", "--reflink=auto", KOSTIBAL_WINEPREFIX, root_.string()},
                       Environment::Inherited(), CommandLimit);
        if (copy.TimedOut || !copy.Exit.Exited || copy.Exit.Code != 0) {
            throw std::runtime_error("cannot copy the Wine prefix " KOSTIBAL_WINEPREFIX);
        }
        env_.Unset("DISPLAY");
        env_.Unset("WAYLAND_DISPLAY");
        env_.Set("WINEPREFIX", root_.string());
        env_.Set("WINEDEBUG", "-all");
        // The setup's language follows the system's: English unless a test asks for another.
        env_.Set("LC_ALL", "C.UTF-8");
        // No menu builder: nothing of the install reaches the desktop of the machine running
        // the tests. Neither .NET nor the HTML engine is wanted.
        env_.Set("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
        // The folders that Wine links to the Unix home become folders of the prefix's own.
        for (const auto& entry : fs::directory_iterator(root_ / "drive_c" / "users")) {
            for (const auto& folder : fs::directory_iterator(entry.path())) {
                if (folder.is_symlink()) {
                    fs::remove(folder.path());
                    fs::create_directory(folder.path());
                }
            }
        }
        // One server for the whole test, so that each command does not start its own.
        Server({"-p"});
        const std::string folders = Cmd("echo %LOCALAPPDATA%*%APPDATA%*%USERPROFILE%");
        std::istringstream in(folders);
        std::getline(in, localAppData_, '*');
        std::getline(in, appData_, '*');
        std::getline(in, profile_);
        profile_ = TrimLineEnd(profile_);
    }
    ~Prefix() {
        // Gone before its prefix is: a server left running would serve the next prefix made
        // under the same inode number, by which Wine finds a prefix's server.
        Server({"-k"});
        Server({"-w"});
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    Prefix(const Prefix&) = delete;
    Prefix& operator=(const Prefix&) = delete;

    const fs::path& Root() const { return root_; }
    const Environment& Env() const { return env_; }
    // The user's folders as Windows names them.
    const std::string& LocalAppData() const { return localAppData_; }
    std::string StartMenu() const { return appData_ + R"(\Microsoft\Windows\Start Menu\Programs)"; }
    std::string Desktop() const { return profile_ + R"(\Desktop)"; }
    std::string DefaultFolder() const { return localAppData_ + R"(\Programs\Kostibal)"; }

    // Where a path of drive C: is on this machine.
    fs::path UnixPath(const std::string& windowsPath) const {
        EXPECT_TRUE(windowsPath.rfind("C:\\", 0) == 0) << windowsPath;
        std::string rest = windowsPath.substr(3);
        std::replace(rest.begin(), rest.end(), '\\', '/');
        return root_ / "drive_c" / rest;
    }

    // Runs a Windows program to its end; returns its standard output.
    CommandResult Wine(const std::vector<std::string>& arguments,
                       const Environment* env = nullptr) const {
        return RunCommand(WineCommand(arguments), env ? *env : env_, CommandLimit);
    }
    // Runs a command line through cmd, from a batch file, so that Wine quotes nothing anew.
    std::string Cmd(const std::string& line) const {
        WriteFile(root_ / "drive_c" / "command.bat", "@echo off\r\n" + line + "\r\n");
        const CommandResult result = Wine({"cmd", "/c", R"(C:\command.bat)"});
        EXPECT_FALSE(result.TimedOut) << line;
        EXPECT_TRUE(result.Exit.Exited && result.Exit.Code == 0)
            << line << ": " << result.Exit.Describe();
        return result.Out;
    }
    void Server(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{KOSTIBAL_WINESERVER};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        RunCommand(argv, env_, CommandLimit);
    }

    // The values of a registry key; none when it does not exist.
    std::map<std::string, RegistryValue> Values(const std::string& key) const {
        const CommandResult result = Wine({"reg", "query", key});
        std::map<std::string, RegistryValue> values;
        std::istringstream in(result.Out);
        for (std::string line; std::getline(in, line);) {
            line = TrimLineEnd(line);
            // "    Name    REG_SZ    Data"
            const size_t type = line.find("    REG_");
            if (line.rfind("    ", 0) != 0 || type == std::string::npos) {
                continue;
            }
            const size_t data = line.find("    ", type + 4);
            values[line.substr(4, type - 4)] = {
                line.substr(type + 4, data == std::string::npos ? std::string::npos : data - type - 4),
                data == std::string::npos ? "" : line.substr(data + 4)};
        }
        return values;
    }
    // The names of a key's subkeys.
    std::vector<std::string> Subkeys(const std::string& key) const {
        const CommandResult result = Wine({"reg", "query", key});
        const std::string full = Expand(key) + "\\";
        std::vector<std::string> subkeys;
        std::istringstream in(result.Out);
        for (std::string line; std::getline(in, line);) {
            line = TrimLineEnd(line);
            if (line.size() > full.size() && line.compare(0, full.size(), full) == 0) {
                subkeys.push_back(line.substr(full.size()));
            }
        }
        return subkeys;
    }
    // Everything under a key, subkeys and values, as reg prints it.
    std::string Tree(const std::string& key) const { return Wine({"reg", "query", key, "/s"}).Out; }

private:
    // reg prints the hive's whole name.
    static std::string Expand(const std::string& key) {
        if (key.rfind("HKCU\\", 0) == 0) {
            return "HKEY_CURRENT_USER" + key.substr(4);
        }
        if (key.rfind("HKLM\\", 0) == 0) {
            return "HKEY_LOCAL_MACHINE" + key.substr(4);
        }
        return key;
    }

    fs::path folder_;
    fs::path root_;
    Environment env_;
    std::string localAppData_;
    std::string appData_;
    std::string profile_;
};

// The setup as Windows sees it, from Z:, Wine's drive for the whole file system.
std::string SetupOnZ() {
    std::string path = "Z:" + fs::absolute(KOSTIBAL_SETUP).string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A shortcut as lnkinfo reads it: its fields by name.
std::map<std::string, std::string> ReadShortcut(const fs::path& lnk) {
    const CommandResult result =
        RunCommand({KOSTIBAL_LNKINFO, lnk.string()}, Environment::Inherited(), CommandLimit);
    EXPECT_TRUE(result.Exit.Exited && result.Exit.Code == 0) << "lnkinfo cannot read " << lnk;
    std::map<std::string, std::string> fields;
    std::istringstream in(result.Out);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        if (line.rfind("\t", 0) != 0 || line.rfind("\t\t", 0) == 0 || colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(1, colon - 1);
        name.erase(name.find_last_not_of(" \t") + 1);
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        fields.emplace(name, TrimLineEnd(value));
    }
    return fields;
}

// How long a step took, in milliseconds, printed for the record.
class Stopwatch {
public:
    explicit Stopwatch(std::string what) : what_(std::move(what)) {}
    ~Stopwatch() {
        const auto took =
            std::chrono::duration_cast<milliseconds>(Clock::now() - began_).count();
        std::cout << "[ measured ] " << what_ << ": " << took << " ms\n";
    }

private:
    std::string what_;
    Clock::time_point began_ = Clock::now();
};

// Installs silently, into folder when one is given, and checks that the setup succeeded.
void Install(const Prefix& prefix, const std::string& folder = {}) {
    Stopwatch watch("silent install" + (folder.empty() ? std::string() : " to " + folder));
    prefix.Cmd("\"" + SetupOnZ() + "\" /S" + (folder.empty() ? "" : " /D=" + folder));
}

// What the folder must hold after an install: the staged files, the same bytes, and the
// uninstaller; nothing else.
void ExpectInstalledFiles(const fs::path& folder) {
    std::set<std::string> expected = FilesUnder(KOSTIBAL_SETUP_STAGE);
    ASSERT_GE(expected.size(), 5u) << "the build staged too little in " KOSTIBAL_SETUP_STAGE;
    expected.insert("uninstall.exe");
    EXPECT_EQ(FilesUnder(folder), expected);
    for (const std::string& name : FilesUnder(KOSTIBAL_SETUP_STAGE)) {
        EXPECT_TRUE(ReadFile(folder / name) == ReadFile(fs::path(KOSTIBAL_SETUP_STAGE) / name))
            << name << " was not installed as built";
    }
}

// The entry among the installed apps, as an install into folder must write it.
void ExpectEntry(const Prefix& prefix, const std::string& folder) {
    std::map<std::string, RegistryValue> values = prefix.Values(UninstallKey + "\\Kostibal");
    ASSERT_TRUE(values.count("EstimatedSize")) << "no EstimatedSize among " << values.size()
                                               << " values";
    const RegistryValue size = values["EstimatedSize"];
    values.erase("EstimatedSize");
    const std::string uninstaller = "\"" + folder + "\\uninstall.exe\"";
    const std::map<std::string, RegistryValue> expected{
        {"DisplayName", {"REG_SZ", "Kostibal"}},
        {"DisplayIcon", {"REG_SZ", folder + "\\kostibal.exe"}},
        {"DisplayVersion", {"REG_SZ", KOSTIBAL_VERSION}},
        {"Publisher", {"REG_SZ", KOSTIBAL_PUBLISHER}},
        {"InstallLocation", {"REG_SZ", folder}},
        {"UninstallString", {"REG_SZ", uninstaller}},
        {"QuietUninstallString", {"REG_SZ", uninstaller + " /S"}},
        {"NoModify", {"REG_DWORD", "0x1"}},
        {"NoRepair", {"REG_DWORD", "0x1"}},
    };
    EXPECT_EQ(values, expected);
    // In KiB, as Windows reads it: the installed files, each rounded up to a whole KiB at most.
    uintmax_t bytes = 0;
    size_t files = 0;
    for (const std::string& name : FilesUnder(prefix.UnixPath(folder))) {
        bytes += fs::file_size(prefix.UnixPath(folder) / name);
        ++files;
    }
    EXPECT_EQ(size.Type, "REG_DWORD");
    const uintmax_t kib = std::stoul(size.Data, nullptr, 16);
    EXPECT_GE(kib, bytes / 1024) << "EstimatedSize " << size.Data << " for " << bytes << " bytes";
    EXPECT_LE(kib, bytes / 1024 + files) << "EstimatedSize " << size.Data << " for " << bytes
                                         << " bytes";
    std::cout << "[ read back ] " << prefix.Tree(UninstallKey + "\\Kostibal");
}

// The Start-menu shortcut points at the game in folder, with its icon, started in folder.
void ExpectShortcut(const Prefix& prefix, const std::string& folder) {
    const fs::path lnk = prefix.UnixPath(prefix.StartMenu() + "\\Kostibal.lnk");
    ASSERT_TRUE(fs::exists(lnk)) << "no shortcut at " << lnk;
    std::map<std::string, std::string> fields = ReadShortcut(lnk);
    EXPECT_EQ(fields["Local path"], folder + "\\kostibal.exe");
    EXPECT_EQ(fields["Icon location"], folder + "\\kostibal.exe");
    EXPECT_EQ(fields["Icon index"], "0");
    EXPECT_EQ(fields["Working directory"], folder);
    EXPECT_EQ(fields["Command line arguments"], "");
    EXPECT_EQ(fields["Description"], "Kostibal, a sliding-block puzzle");
    // A desktop shortcut only for a player who ticks it on the finish page.
    EXPECT_FALSE(fs::exists(prefix.UnixPath(prefix.Desktop() + "\\Kostibal.lnk")));
}

class SetupTest : public ::testing::Test {
protected:
    Prefix& World() { return *prefix_; }

    void SetUp() override {
        prefix_ = std::make_unique<Prefix>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { prefix_.reset(); }

private:
    std::unique_ptr<Prefix> prefix_;
};

TEST_F(SetupTest, SilentInstallGoesToTheDefaultFolderForThisUserAlone) {
    Prefix& prefix = World();
    const fs::path programFiles = prefix.UnixPath(R"(C:\Program Files)");
    const fs::path programFiles32 = prefix.UnixPath(R"(C:\Program Files (x86))");
    const std::set<std::string> programsBefore = FilesUnder(programFiles);
    const std::set<std::string> programs32Before = FilesUnder(programFiles32);
    const std::string machineBefore = prefix.Tree(MachineUninstallKey);

    Install(prefix);

    const std::string folder = prefix.DefaultFolder();
    EXPECT_EQ(folder.substr(folder.find("\\AppData")), R"(\AppData\Local\Programs\Kostibal)");
    ExpectInstalledFiles(prefix.UnixPath(folder));
    ExpectEntry(prefix, folder);
    ExpectShortcut(prefix, folder);
    EXPECT_EQ(FilesUnder(programFiles), programsBefore);
    EXPECT_EQ(FilesUnder(programFiles32), programs32Before);
    EXPECT_EQ(prefix.Tree(MachineUninstallKey), machineBefore);
}

TEST_F(SetupTest, SilentInstallTakesAFolderWhoseNameHasSpaces) {
    Prefix& prefix = World();
    const std::string folder = R"(C:\Hry a hlavolamy\Kostibal)";
    Install(prefix, folder);
    ExpectInstalledFiles(prefix.UnixPath(folder));
    ExpectEntry(prefix, folder);
    ExpectShortcut(prefix, folder);
    EXPECT_FALSE(fs::exists(prefix.UnixPath(prefix.DefaultFolder())));
}

// The player starts the game from the Start menu: the shortcut's target, in its folder.
TEST_F(SetupTest, TheGameStartedFromTheShortcutShowsTheBoard) {
    Prefix& prefix = World();
    Install(prefix);
    const std::map<std::string, std::string> shortcut =
        ReadShortcut(prefix.UnixPath(prefix.StartMenu() + "\\Kostibal.lnk"));
    ASSERT_TRUE(shortcut.count("Local path"));

    VirtualDisplay display;
    GameSession::Settings settings;
    settings.Program = prefix.UnixPath(shortcut.at("Local path")).string();
    settings.Variables = {{"WINEPREFIX", prefix.Root().string()},
                          {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"}};
    {
        // The prefix's own server would outlive the game; the game gets one with the display.
        prefix.Server({"-k"});
        GameSession game(display, settings);
        EXPECT_EQ(game.Caption(), "Kostibal");
        WaitForStillStartBoard(game);
    }
}

TEST_F(SetupTest, AnUpgradeReplacesTheFilesUnderTheOneEntry) {
    Prefix& prefix = World();
    const std::string folder = R"(C:\Games\Kostibal)";
    Install(prefix, folder);
    // What an older version would have left: other files, another version in the entry.
    const fs::path installed = prefix.UnixPath(folder);
    WriteFile(installed / "README.txt", "An older version's read-me.\r\n");
    fs::remove(installed / "LICENSE.txt");
    prefix.Cmd("reg add \"" + UninstallKey + "\\Kostibal\" /v DisplayVersion /d 0.9 /f >nul");
    ASSERT_EQ(prefix.Values(UninstallKey + "\\Kostibal")["DisplayVersion"].Data, "0.9");

    // No folder given: the setup finds the earlier install and goes there.
    Install(prefix);

    ExpectInstalledFiles(installed);
    ExpectEntry(prefix, folder);
    ExpectShortcut(prefix, folder);
    const std::vector<std::string> entries = prefix.Subkeys(UninstallKey);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Kostibal"), 1);
    for (const std::string& entry : entries) {
        if (entry == "Kostibal") {
            continue;
        }
        EXPECT_NE(prefix.Values(UninstallKey + "\\" + entry)["DisplayName"].Data, "Kostibal")
            << "a second entry, " << entry << ", names the game";
    }
    EXPECT_FALSE(fs::exists(prefix.UnixPath(prefix.DefaultFolder())));
    EXPECT_EQ(FilesUnder(prefix.UnixPath(prefix.StartMenu())).count("Kostibal.lnk"), 1u);
}

// The uninstaller, run as Windows runs the entry's QuietUninstallString. It copies itself to
// the temporary folder and returns at once: the test waits for what it leaves.
struct UninstallCase {
    const char* Name;
    bool PlayerAddedAFile;
};

void PrintTo(const UninstallCase& c, std::ostream* os) { *os << c.Name; }

class UninstallTest : public SetupTest, public ::testing::WithParamInterface<UninstallCase> {};

TEST_P(UninstallTest, SilentUninstallRemovesEverythingItInstalled) {
    Prefix& prefix = World();
    Install(prefix);
    const std::string folder = prefix.DefaultFolder();
    const fs::path installed = prefix.UnixPath(folder);
    const fs::path lnk = prefix.UnixPath(prefix.StartMenu() + "\\Kostibal.lnk");
    if (GetParam().PlayerAddedAFile) {
        WriteFile(installed / "moje poznámky.txt", "Jak jsem to vyřešil.\r\n");
    }
    const std::string quiet = prefix.Values(UninstallKey + "\\Kostibal")["QuietUninstallString"].Data;
    ASSERT_FALSE(quiet.empty());

    const std::set<std::string> left = GetParam().PlayerAddedAFile
                                           ? std::set<std::string>{"moje poznámky.txt"}
                                           : std::set<std::string>{};
    // The key goes last but for the folder, which stays when the player's file is in it.
    const auto done = [&] {
        return FilesUnder(installed) == left && fs::exists(installed) == !left.empty() &&
               !fs::exists(lnk) && prefix.Values(UninstallKey + "\\Kostibal").empty();
    };
    {
        Stopwatch watch("silent uninstall");
        prefix.Cmd(quiet);
        PollUntil(done, UninstallLimit, milliseconds(100));
    }
    EXPECT_TRUE(done()) << "left in the folder: " << FilesUnder(installed).size() << " files";
    EXPECT_EQ(FilesUnder(installed), left);
    EXPECT_EQ(fs::exists(installed), !left.empty());
    EXPECT_FALSE(fs::exists(lnk));
    EXPECT_TRUE(prefix.Values(UninstallKey + "\\Kostibal").empty());
    const std::vector<std::string> entries = prefix.Subkeys(UninstallKey);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Kostibal"), 0);
    if (GetParam().PlayerAddedAFile) {
        EXPECT_EQ(ReadFile(installed / "moje poznámky.txt"), "Jak jsem to vyřešil.\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Setup, UninstallTest,
                         ::testing::Values(UninstallCase{"FolderAsInstalled", false},
                                           UninstallCase{"WithAFileOfThePlayers", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The setup speaks the system's language: Czech on a Czech system, English elsewhere. The
// welcome page is kept as a picture beside the test, for a person to look at.
struct LanguageCase {
    const char* Name;
    const char* Locale;
    const char* Caption;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.Locale; }

class SetupLanguageTest : public SetupTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(SetupLanguageTest, TheWelcomePageSpeaksTheSystemsLanguage) {
    Prefix& prefix = World();
    prefix.Server({"-k"});
    VirtualDisplay display;
    Environment env = prefix.Env();
    env.Set("DISPLAY", display.Name());
    env.Set("LC_ALL", GetParam().Locale);
    ChildProcess setup(WineCommand({KOSTIBAL_SETUP}), env, Output::Discard, Output::Discard);

    WindowId window = 0;
    PollUntil(
        [&] { return (window = FindViewableWindow(display.Connection(), GetParam().Caption)) != 0; },
        GameLimit, milliseconds(200));
    ASSERT_NE(window, 0u) << "no window titled \"" << GetParam().Caption << "\"";
    // The page holds still once drawn; it is kept as it is then.
    std::optional<Screenshot> previous;
    std::optional<Screenshot> picture;
    for (int i = 0; i < 50 && !(picture && previous && *picture == *previous); ++i) {
        std::this_thread::sleep_for(milliseconds(200));
        previous = picture;
        picture = GrabWindow(display.Connection(), window);
    }
    ASSERT_TRUE(picture) << "the welcome page cannot be grabbed";
    WritePicturePng(std::string("welcome-") + GetParam().Name + ".png", *picture);
    prefix.Server({"-k"});
}

INSTANTIATE_TEST_SUITE_P(Setup, SetupLanguageTest,
                         ::testing::Values(LanguageCase{"cs", "cs_CZ.UTF-8", "Instalace Kostibal"},
                                           LanguageCase{"en", "en_US.UTF-8", "Kostibal Setup"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace kostibal::e2e
