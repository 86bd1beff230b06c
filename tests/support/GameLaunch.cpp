// The game's launcher, chosen when the harness is built: KOSTIBAL_E2E_WINE selects Wine.
#include "GameLaunch.h"

#include <stdexcept>

namespace kostibal::e2e {

#ifdef KOSTIBAL_E2E_WINE

namespace {
// Wine's server lingers for a few seconds after its last program has ended.
constexpr milliseconds ServerShutdownLimit{15000};
}  // namespace

std::vector<std::string> GameCommand(const std::string& program) {
    return {KOSTIBAL_WINE64, program};
}

void PrepareGameEnvironment(Environment& env) {
    // SDL's Windows driver is the only one there; Wine draws through X11 itself.
    env.Unset("SDL_VIDEODRIVER");
    env.Set("WINEPREFIX", KOSTIBAL_WINEPREFIX);
    env.Set("WINEDEBUG", "-all");
    // The game needs neither .NET nor the HTML engine; Wine would offer to download them.
    env.Set("WINEDLLOVERRIDES", "mscoree,mshtml=");
}

void AwaitGameShutdown(const Environment& env) {
    RunCommand({KOSTIBAL_WINESERVER, "--wait"}, env, ServerShutdownLimit);
}

void SetLauncherDensity(int dpi) {
    Environment env = Environment::Inherited();
    PrepareGameEnvironment(env);
    env.Unset("DISPLAY");
    AwaitGameShutdown(env);
    const CommandResult set =
        RunCommand({KOSTIBAL_WINE64, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v",
                    "LogPixels", "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"},
                   env, ServerShutdownLimit);
    if (!set.Exit.Exited || set.Exit.Code != 0) {
        throw std::runtime_error("cannot set Wine's LogPixels to " + std::to_string(dpi) + ": " +
                                 set.Exit.Describe());
    }
    // The value is read when the server starts: the next start must be a new server's.
    AwaitGameShutdown(env);
}

#else

std::vector<std::string> GameCommand(const std::string& program) { return {program}; }

// SDL's X11 driver even on a desktop that also runs Wayland.
void PrepareGameEnvironment(Environment& env) { env.Set("SDL_VIDEODRIVER", "x11"); }

void AwaitGameShutdown(const Environment&) {}

void SetLauncherDensity(int) {
    throw std::logic_error("the game's density on X11 is the desktop's: set Xft.dpi");
}

#endif

}  // namespace kostibal::e2e
