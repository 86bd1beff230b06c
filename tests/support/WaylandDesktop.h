// A Wayland desktop for the end-to-end tests: a headless sway with Xwayland, run as an
// unprivileged user, and the game started on it as a launcher starts it. Windows are read from
// sway's tree, pixels photographed with grim, the pointer moved through the compositor's
// virtual-pointer protocol.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameSession.h"
#include "Process.h"
#include "Screenshot.h"

namespace kostibal::e2e {

// A window as sway's tree shows it; rectangles in the desktop's logical pixels.
struct WaylandView {
    int64_t Id = 0;      // sway's id of its container, for commands about it
    std::string Output;  // the output it stands on ("HEADLESS-1")
    std::string Name;    // the title
    std::string Shell;   // "xdg_shell" for a native client, "xwayland" for an X11 one
    std::string AppId;   // a native client's application id
    std::string Border;  // "normal": sway draws a title bar; "csd": the client decorates itself
    Area Content;        // the client area, on the output
    int32_t TitleBarHeight = 0;  // of the title bar that sway draws, 0 where none
    bool Floating = false;
    pid_t Pid = 0;
    unsigned long XWindow = 0;  // an X11 client's window on Xwayland, 0 for a native one
};

// One sway on headless outputs of the given scales, side by side from left to right in that
// order, with its own user and runtime folder, and a virtual pointer on its seat. Stopped with
// everything started on it on destruction.
class WaylandDesktop {
public:
    // Throws std::runtime_error, with sway's last words, when it does not come up.
    explicit WaylandDesktop(double scale) : WaylandDesktop(std::vector<double>{scale}) {}
    explicit WaylandDesktop(std::vector<double> scales);
    ~WaylandDesktop();
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    // The first output's scale.
    double Scale() const { return scales_.front(); }
    const std::vector<double>& Scales() const { return scales_; }
    // Each output's size in logical pixels.
    int32_t Width() const;
    int32_t Height() const;
    // The name sway gives the output at index, counted from 0 in the order of the scales.
    static std::string OutputName(size_t index);
    // Makes the output at index the focused one, where windows opened from now on appear.
    void FocusOutput(size_t index);
    // Moves the window onto the output at index, as a player's key binding or a drag moves it;
    // returns once sway has it there.
    void MoveToOutput(const WaylandView& view, size_t index);

    // The environment sway gives the programs it launches: WAYLAND_DISPLAY, and DISPLAY for its
    // Xwayland, among others.
    const Environment& LauncherEnvironment() const { return launcherEnv_; }
    // argv as the desktop's user runs it.
    std::vector<std::string> AsUser(std::vector<std::string> argv) const;
    // A copy of the executable program where the desktop's user may run it; returns its path.
    std::string Install(const std::string& program) const;

    // Every window of the tree, in the tree's order.
    std::vector<WaylandView> Views() const;
    // The first window titled name, or nothing.
    std::optional<WaylandView> FindView(const std::string& name) const;
    // The output's pixels within area (logical pixels), at the output's own density; nothing
    // when grim fails.
    std::optional<Screenshot> Grab(const Area& area) const;

    // The pointer to a point of the output, in logical pixels; returns once sway has it.
    void MovePointer(double x, double y);
    void PressButton(Button button);
    void ReleaseButton(Button button);
    // To the last output's bottom-right corner, where no window opens: sway draws the pointer
    // into the output's pixels, so that grim sees it over whatever lies under it.
    void MovePointerAway();
    // Presses and releases the left button at a point of the output, then moves the pointer
    // away.
    void Click(double x, double y);

private:
    // Sends one command to the virtual pointer and waits for its answer.
    void SendToPointer(const std::string& command);
    // Runs swaymsg with a command for sway; throws when sway refuses it.
    void Command(const std::string& command);

    std::vector<double> scales_;
    std::string folder_;  // everything of this desktop's: config, runtime folder, home, programs
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool switchUser_ = false;
    std::unique_ptr<ChildProcess> sway_;
    Environment launcherEnv_;
    int pointerFd_ = -1;  // where the pointer's commands are written
    std::unique_ptr<ChildProcess> pointer_;
    size_t pointerCommands_ = 0;
};

// The game running on a Wayland desktop, started as its launcher starts programs, and found by
// its process in the tree. Points are in client pixels, which on Wayland are logical pixels
// whatever the output's scale; pictures are the client area at the output's density.
class WaylandGame {
public:
    using Check = GameSession::Check;
    struct Settings {
        std::vector<std::pair<std::string, std::string>> Variables;  // extra environment
        // The executable to start, which the desktop's user must be able to run; empty for a
        // copy of the build's game made where the user can run it.
        std::string Program = {};
    };

    // Throws std::runtime_error when no window of the game's appears.
    explicit WaylandGame(WaylandDesktop& desktop) : WaylandGame(desktop, Settings{}) {}
    WaylandGame(WaylandDesktop& desktop, const Settings& settings);
    ~WaylandGame();

    ChildProcess& Process() { return *process_; }
    // The game's main window as the tree shows it now, or nothing.
    std::optional<WaylandView> View() const;
    std::string Caption() const;
    std::optional<Screenshot> Grab() const;

    // Presses button at from, moves the pointer to to in small steps, releases it there, and
    // moves the pointer away.
    void Drag(Button button, Point from, Point to);
    // Looks at the game until check is satisfied or limit passes; returns check's last
    // complaint, empty on success.
    std::string WaitUntil(const Check& check, milliseconds limit = GameLimit);
    const std::optional<Screenshot>& LastPicture() const { return lastPicture_; }
    // Waits, within GameLimit, until the title reads caption; empty on success, else what it
    // read. Reads the tree alone, without a picture.
    std::string WaitForCaption(const std::string& caption);

private:
    // Moves the pointer to a point of the client area and returns once the game's window has it.
    void PointAt(const WaylandView& view, Point at);
    // Moves the pointer to at within view's content, nudge client pixels to the right of the
    // pixel's middle.
    void MoveWithin(const WaylandView& view, Point at, double nudge = 0);

    WaylandDesktop& desktop_;
    std::unique_ptr<ChildProcess> process_;
    std::optional<Screenshot> lastPicture_;
};

}  // namespace kostibal::e2e
