// Which build of the game the end-to-end tests drive, and everything that differs in driving
// it: the Linux build started directly, or the Windows build started under Wine. The tests
// themselves are the same for both.
#pragma once

#include <string>
#include <vector>

#include "Process.h"
#include "Screenshot.h"

namespace kostibal::e2e {

// Every wait for the game gives up after GameLimit (stretched by TimeFactor()): a bound on a hang,
// far beyond what anything takes. A slide at scale 2 drawn in software has taken nearly ten
// seconds on a machine with four busy jobs a core.
#ifdef KOSTIBAL_E2E_WINE
// Wine starts its server and its desktop process before the game's own start-up.
inline constexpr milliseconds GameLimit{90000};
// A Windows program has no handler for SIGTERM or SIGINT: the signal ends it at once, past the
// way out that the close box takes, so there is no clean exit to look for.
inline constexpr bool GameEndsCleanlyOnSignals = false;
// The faces come from the Windows font folder and from beside the .exe, not from fontconfig.
inline constexpr bool GameFindsFacesThroughFontconfig = false;
// SDL's box is the system's own, which Windows always shows: the game's never stands in.
inline constexpr bool SystemBoxCanBeMissing = false;
// ...and shows it from the game's own process; Wine starts processes of its own from the game.
inline constexpr bool SystemBoxRunsInAChildProcess = false;
// Windows' density is its own (LogPixels, set through SetLauncherDensity), not the X desktop's.
inline constexpr bool GameScalesToTheDesktop = false;
// A player who starts the game from Explorer has no console: a start-up failure is shown in a
// system message box too, and the game ends once it is closed.
inline constexpr bool FatalErrorsShowABox = true;
// The window's place is that of its frame. Windows keeps a frame even where no window manager
// draws it, as on this Xvfb: Wine's border of 3 pixels, and its caption above the top border.
inline constexpr Point FrameOffset{3, 22};
#else
inline constexpr milliseconds GameLimit{60000};
inline constexpr bool GameEndsCleanlyOnSignals = true;
inline constexpr bool GameFindsFacesThroughFontconfig = true;
// SDL's X11 box draws with whatever fonts the X server has, even its built-in ones: the game's
// own box never stands in.
inline constexpr bool SystemBoxCanBeMissing = false;
// SDL shows its X11 box from a child process of the game.
inline constexpr bool SystemBoxRunsInAChildProcess = true;
// The game takes the X11 desktop's scale (GDK_SCALE, Xft.dpi).
inline constexpr bool GameScalesToTheDesktop = true;
// A start-up failure is said on standard error only, and the game ends at once.
inline constexpr bool FatalErrorsShowABox = false;
// Xvfb has no window manager, so the window has no frame: its client area is at its place.
inline constexpr Point FrameOffset{0, 0};
#endif

// The command line that starts the game's executable program.
std::vector<std::string> GameCommand(const std::string& program);
#ifdef KOSTIBAL_E2E_WINE
// The command line that runs wine64 with arguments (a Windows program and its own), in an
// address space laid out as Wine needs it.
std::vector<std::string> WineCommand(const std::vector<std::string>& arguments);
#endif
// Adds what the game's launcher needs to env (Wine: this program's own copy of the prepared
// prefix, made at the first call and removed at exit, so that no other run shares its server
// or its registry; Wine's errors on, its other debug output off).
void PrepareGameEnvironment(Environment& env);
// Sets the density, in dots per inch, that the launcher gives the game's next start (Wine: the
// desktop's LogPixels, read when its server starts, so the server is let go first); throws
// std::logic_error where the launcher has none, as on X11, whose density is the desktop's.
void SetLauncherDensity(int dpi);
// Waits, within a bound, for whatever the game's run left behind to end as well (Wine: its
// server, which outlives the program for a while, and is ended should it outlive the bound);
// the next test then starts from nothing.
void AwaitGameShutdown(const Environment& env);
// What the game itself wrote on standard error, where that was captured: under Wine, without
// Wine's own errors, which a real Windows never writes there.
std::string GameErr(ChildProcess& game);
// Why a started game ended before it was seen, for a failure message: its status, and what it
// wrote on standard error where that was captured (Wine's own errors among it).
std::string DescribeEarlyEnd(ChildProcess& game, const ExitStatus& status);

}  // namespace kostibal::e2e
