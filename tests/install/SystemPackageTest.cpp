// The game as Debian's package installs it for the whole machine, started from its menu entry
// as a desktop's launcher starts it: on an X11 desktop and on a Wayland one, each playing a
// slide. tools/check-package runs it with the package installed; CTest never does, since the
// machine it runs on has no such package.
#include <gtest/gtest.h>

#include <string>

#include "GameSession.h"
#include "InstalledFiles.h"
#include "RunningGame.h"
#include "Scenarios.h"
#include "VirtualDisplay.h"
#include "WaylandDesktop.h"

namespace kostibal::install {
namespace {

using e2e::GameSession;
using e2e::OneCellSlides;

// The program that the installed menu entry starts, which must be the package's own.
std::string MenuEntryProgram() {
    const std::string file = KOSTIBAL_SYSTEM_DATA_DIR "/applications/kostibal.desktop";
    const auto entry = ParseDesktopEntry(ReadText(file));
    if (!entry.contains("Exec")) {
        ADD_FAILURE() << file << " has no Exec line";
        return {};
    }
    return entry.at("Exec");
}

TEST(SystemPackage, MenuEntryStartsTheInstalledGame) {
    const std::string program = MenuEntryProgram();
    EXPECT_EQ(program.rfind(KOSTIBAL_SYSTEM_PREFIX "/", 0), 0U) << program;
    EXPECT_TRUE(IsExecutableFile(program)) << program;
}

TEST(SystemPackage, PlaysASlideOnAnX11Desktop) {
    e2e::VirtualDisplay display;
    GameSession::Settings settings;
    settings.Program = MenuEntryProgram();
    GameSession game(display, settings);
    ASSERT_EQ(e2e::WaitForStillBoard(game), "") << "the board never appeared";
    const e2e::Screenshot start = *game.LastPicture();
    e2e::ExpectOneCellSlide(game, start, OneCellSlides[0]);
}

TEST(SystemPackage, PlaysASlideOnAWaylandDesktop) {
    e2e::WaylandDesktop desktop(1);
    e2e::WaylandGame::Settings settings;
    settings.Program = MenuEntryProgram();
    e2e::WaylandGame game(desktop, settings);
    ASSERT_EQ(e2e::WaitForStillBoard(game), "") << "the board never appeared";
    const std::optional<e2e::WaylandView> view = game.View();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Shell, "xdg_shell") << "not a native Wayland window";
    const e2e::Screenshot start = *game.LastPicture();
    e2e::ExpectOneCellSlide(game, start, OneCellSlides[0]);
}

}  // namespace
}  // namespace kostibal::install
