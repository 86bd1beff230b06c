// The game running on a virtual display: found by its window, driven with real pointer events
// through xdotool, observed through its caption and its pixels.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameLaunch.h"
#include "Process.h"
#include "Screenshot.h"
#include "VirtualDisplay.h"
#include "XTypes.h"

namespace kostibal::e2e {

// Pointer buttons as X numbers them.
enum class Button { Left = 1, Middle = 2, Right = 3 };

// A window's title: its UTF-8 _NET_WM_NAME, else its WM_NAME.
std::string WindowTitle(XConnection* x, WindowId window);
// A window's WM_CLASS: its instance name and its class name, empty when it has none.
std::pair<std::string, std::string> WindowClass(XConnection* x, WindowId window);
// A mapped top-level window titled title, or 0.
WindowId FindViewableWindow(XConnection* x, const std::string& title);

// One run of the game, started as GameLaunch.h says. Stopped (SIGTERM, then SIGKILL) on
// destruction. Any wait for the game gives up after GameLimit.
class GameSession {
public:
    // Returns what is still wrong, or an empty string once the game is as wanted.
    using Check = std::function<std::string(const std::string& caption, const Screenshot& picture)>;

    // What a test may change about the game's start.
    struct Settings {
        std::vector<std::pair<std::string, std::string>> Variables;  // extra environment
        Output Errors = Output::Inherit;                             // its standard error
        std::string Program = KOSTIBAL_GAME;                         // the executable to start
    };
    // Starts the game with the software renderer and waits until its window is mapped. Throws
    // std::runtime_error when the window does not appear.
    explicit GameSession(const VirtualDisplay& display) : GameSession(display, Settings{}) {}
    GameSession(const VirtualDisplay& display, const Settings& settings);
    ~GameSession();

    ChildProcess& Process() { return *process_; }
    // The environment the game runs in, for other X clients started against the same display.
    const Environment& ClientEnvironment() const { return env_; }
    WindowId Id() const { return window_; }
    // Where the client area's top-left corner is on the screen.
    Point ScreenOrigin() const;
    std::string Caption() const;
    // The client area as it is on the screen now.
    std::optional<Screenshot> Grab() const;

    // Presses button at from, moves the pointer to to in small steps, releases it there. Points
    // are in client coordinates and may lie outside the window.
    void Drag(Button button, Point from, Point to);
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void RequestClose();

    // Looks at the game until check is satisfied or limit passes; returns check's last
    // complaint, empty on success.
    std::string WaitUntil(const Check& check, milliseconds limit = GameLimit);
    // The picture that WaitUntil looked at last.
    const std::optional<Screenshot>& LastPicture() const { return lastPicture_; }

private:
    void Xdotool(const std::vector<std::string>& commands);

    const VirtualDisplay& display_;
    Environment env_;
    std::unique_ptr<ChildProcess> process_;
    WindowId window_ = 0;
    std::optional<Screenshot> lastPicture_;
};

// What one look at a game sees: its caption, and its picture, nothing where the window cannot be
// read.
struct GameSight {
    std::string Caption;
    std::optional<Screenshot> Picture;
};

// The wait behind WaitUntil, for a game on any desktop: looks at it with look until check is
// satisfied or limit passes, and gives up early once game has ended. lastPicture keeps the
// picture looked at last. Returns check's last complaint, with why the wait gave up (the game's
// status and captured standard error, where it ended), or an empty string on success.
std::string WaitUntilSeen(const std::function<GameSight()>& look, ChildProcess& game,
                          const GameSession::Check& check, milliseconds limit,
                          std::optional<Screenshot>& lastPicture);

// A check that holds once check does and the picture is the one the check was given before: the
// game has finished drawing it. For one wait only, as it remembers the pictures it saw.
GameSession::Check HoldingStill(GameSession::Check check);

}  // namespace kostibal::e2e
