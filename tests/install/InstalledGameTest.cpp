// The installed game as the desktop's menu starts it: the entry's Exec line on a private Xvfb,
// the board drawn, and a window class that the entry's StartupWMClass matches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "BoardPicture.h"
#include "GameSession.h"
#include "InstalledFiles.h"
#include "VirtualDisplay.h"

namespace kostibal::install {
namespace {

using e2e::GameSession;

const std::string DesktopFile =
    std::string(KOSTIBAL_PREFIX "/" KOSTIBAL_DATA_DIR) + "/applications/kostibal.desktop";

// Waits until the whole start board is drawn.
void ExpectBoard(GameSession& game) {
    EXPECT_EQ(game.WaitUntil([](const std::string&, const e2e::Screenshot& picture) {
        return e2e::CheckStartBoard(picture);
    }),
              "");
}

TEST(InstalledGame, MenuEntryStartsItShowingTheBoardInAWindowOfTheEntrysClass) {
    const auto entry = ParseDesktopEntry(ReadText(DesktopFile));
    ASSERT_TRUE(entry.contains("Exec") && entry.contains("StartupWMClass"));
    const std::string program = entry.at("Exec");
    ASSERT_TRUE(IsExecutableFile(program)) << program;
    ASSERT_EQ(
        program.rfind(std::filesystem::path(KOSTIBAL_PREFIX).lexically_normal().string() + "/", 0),
        0U)
        << program << " is not the installed game";

    e2e::VirtualDisplay display;
    GameSession::Settings settings;
    settings.Program = program;
    GameSession game(display, settings);
    ExpectBoard(game);
    const auto [instance, windowClass] = e2e::WindowClass(display.Connection(), game.Id());
    EXPECT_EQ(windowClass, entry.at("StartupWMClass"));
    EXPECT_EQ(instance, entry.at("StartupWMClass"));
}

TEST(InstalledGame, KeepsItsWindowClassUnderAnotherFileName) {
    // SDL names the class after the executable unless told otherwise: a copy under another name
    // shows whether the game tells it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kostibal-renamed-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "puzzle";
    std::filesystem::copy_file(KOSTIBAL_PREFIX "/" KOSTIBAL_GAMES_DIR "/kostibal", copy,
                               std::filesystem::copy_options::overwrite_existing);
    {
        e2e::VirtualDisplay display;
        GameSession::Settings settings;
        settings.Program = copy.string();
        GameSession game(display, settings);
        ExpectBoard(game);
        EXPECT_EQ(e2e::WindowClass(display.Connection(), game.Id()).second, "kostibal");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kostibal::install
