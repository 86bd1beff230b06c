// The game's launcher, chosen when the harness is built: KOSTIBAL_E2E_WINE selects Wine.
#include "GameLaunch.h"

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

#else

std::vector<std::string> GameCommand(const std::string& program) { return {program}; }

// SDL's X11 driver even on a desktop that also runs Wayland.
void PrepareGameEnvironment(Environment& env) { env.Set("SDL_VIDEODRIVER", "x11"); }

void AwaitGameShutdown(const Environment&) {}

#endif

}  // namespace kostibal::e2e
