// sway runs headless with the pixman renderer and no input devices but the tests' virtual
// pointer. It refuses to run as root, so a root test run hands it, and everything started on
// it, to an unprivileged user of its own.
#include "WaylandDesktop.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "PicturePng.h"

namespace kostibal::e2e {
namespace {

namespace fs = std::filesystem;

// The user a root test run gives the desktop to; made when missing.
constexpr const char* DesktopUser = "kostibal-wayland";
// Each output's size in logical pixels, at every scale: room for the game's window and its title
// bar, with its place on the output a whole number of device pixels at 1.5 too.
constexpr int32_t OutputWidth = 800;
constexpr int32_t OutputHeight = 640;
constexpr milliseconds CommandLimit{30000};
constexpr milliseconds StartLimit{30000};
// A native window waits for EGL, which brings up Mesa's software driver: sanitized, on a busy
// machine, that alone has passed ten seconds. A bound against a hang, not a measure.
constexpr milliseconds WindowLimit{60000};
// Each look at the desktop starts swaymsg and grim, which a busy machine must make room for
// beside the game and sway.
constexpr milliseconds PollInterval{50};
// Pointer moves are spaced out in time, so that the game receives each as its own motion event,
// as it would from a hand on a mouse.
constexpr int32_t DragStep = 10;
constexpr milliseconds MoveDelay{15};
constexpr milliseconds SettleDelay{50};

std::runtime_error Failure(const std::string& what) {
    return std::runtime_error("Wayland desktop: " + what);
}

bool Succeeded(const CommandResult& result) {
    return !result.TimedOut && result.Exit.Exited && result.Exit.Code == 0;
}

// The last lines of a log, for a failure message.
std::string Tail(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::string tail;
    for (size_t i = lines.size() > 10 ? lines.size() - 10 : 0; i < lines.size(); ++i) {
        tail += "\n  " + lines[i];
    }
    return tail;
}

struct User {
    uid_t Uid = 0;
    gid_t Gid = 0;
};

// The desktop's user: the one running the tests, or the desktop's own where that is root.
std::optional<User> UserOf(const char* name) {
    const passwd* entry = getpwnam(name);
    return entry != nullptr ? std::optional(User{entry->pw_uid, entry->pw_gid}) : std::nullopt;
}

User DesktopUserMadeIfMissing() {
    if (auto user = UserOf(DesktopUser)) {
        return *user;
    }
    // Test programs started together all find it missing. useradd does not always keep them
    // apart (Debian testing's 4.20 gives each one a uid of its own and keeps the last one
    // written, so a sway started meanwhile runs as a uid that passwd no longer has): they take
    // turns, and those after the first find it made.
    const char* lockPath = "/run/lock/kostibal-wayland-user.lock";
    const int lock = open(lockPath, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        throw Failure(std::string("cannot open ") + lockPath + ": " + std::strerror(errno));
    }
    struct Held {
        int Fd;
        ~Held() { close(Fd); }
    } const held{lock};
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::optional<User> user = UserOf(DesktopUser);
    if (!user) {
        RunCommand({KOSTIBAL_USERADD, "--system", "--no-create-home", "--home-dir",
                    "/nonexistent", "--shell", "/usr/sbin/nologin", DesktopUser},
                   Environment::Inherited(), CommandLimit);
        user = UserOf(DesktopUser);
    }
    if (!user) {
        throw Failure(std::string("cannot make the user ") + DesktopUser + " for sway, which " +
                      "refuses to run as root");
    }
    return *user;
}

void MakeFolder(const fs::path& path, mode_t mode, std::optional<User> owner) {
    if (mkdir(path.c_str(), mode) != 0 || chmod(path.c_str(), mode) != 0 ||
        (owner && chown(path.c_str(), owner->Uid, owner->Gid) != 0)) {
        throw Failure("cannot make " + path.string() + ": " + std::strerror(errno));
    }
}

std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

WaylandView ViewOf(const nlohmann::json& node, const std::string& output, bool floating) {
    WaylandView view;
    view.Id = node.value("id", int64_t{0});
    view.Output = output;
    view.Name = node.value("name", std::string());
    view.Shell = node.value("shell", std::string());
    if (node.contains("app_id") && node["app_id"].is_string()) {
        view.AppId = node["app_id"].get<std::string>();
    }
    view.Border = node.value("border", std::string());
    const nlohmann::json& rect = node["rect"];
    const nlohmann::json& window = node["window_rect"];
    view.Content = {rect["x"].get<int32_t>() + window["x"].get<int32_t>(),
                    rect["y"].get<int32_t>() + window["y"].get<int32_t>(),
                    window["width"].get<int32_t>(), window["height"].get<int32_t>()};
    view.TitleBarHeight = node["deco_rect"]["height"].get<int32_t>();
    view.Floating = floating;
    view.Pid = node.value("pid", 0);
    if (node.contains("window") && node["window"].is_number_unsigned()) {
        view.XWindow = node["window"].get<unsigned long>();
    }
    return view;
}

void CollectViews(const nlohmann::json& node, std::string output, bool floating,
                  std::vector<WaylandView>& views) {
    if (node.value("type", std::string()) == "output") {
        output = node.value("name", std::string());
    }
    if (node.contains("pid") && node.contains("shell")) {
        views.push_back(ViewOf(node, output, floating));
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        if (node.contains(children)) {
            const bool floats = floating || std::string(children) == "floating_nodes";
            for (const nlohmann::json& child : node[children]) {
                CollectViews(child, output, floats, views);
            }
        }
    }
}

}  // namespace

WaylandDesktop::WaylandDesktop(std::vector<double> scales) : scales_(std::move(scales)) {
    if (scales_.empty()) {
        throw Failure("a desktop needs an output");
    }
    std::optional<User> owner;
    if (geteuid() == 0) {
        const User user = DesktopUserMadeIfMissing();
        owner = user;
        uid_ = user.Uid;
        gid_ = user.Gid;
        switchUser_ = true;
    } else {
        uid_ = getuid();
        gid_ = getgid();
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/kostibal-wayland-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw Failure("cannot make a folder in " + pattern + ": " + std::strerror(errno));
    }
    folder_ = pattern;
    // The user reads the programs and the configuration here; root's temporary folders are
    // often closed to others.
    chmod(folder_.c_str(), 0755);
    const fs::path folder(folder_);
    // Wayland's clients insist on a runtime folder that is the user's alone.
    MakeFolder(folder / "run", 0700, owner);
    MakeFolder(folder / "home", 0700, owner);
    const fs::path config = folder / "config";
    {
        std::ofstream out(config);
        for (size_t i = 0; i < scales_.size(); ++i) {
            const double scale = scales_[i];
            out << "output " << OutputName(i) << " mode " << std::lround(OutputWidth * scale) << "x"
                << std::lround(OutputHeight * scale) << " position "
                << static_cast<int64_t>(i) * OutputWidth << " 0 scale " << Number(scale) << "\n";
        }
        // Xwayland starts with sway, as it is up on a desktop long before a game falls back to
        // it, rather than on the game's first X11 connection: that connection would otherwise
        // race Xwayland's own start-up.
        out << "xwayland force\n"
            << "default_border normal\n"
            << "default_floating_border normal\n"
            << "focus_follows_mouse no\n"
            // The pointer stays where the tests put it: sway would otherwise move it into a
            // window focused on another output than the pointer's, over the pictures taken.
            << "mouse_warping none\n";
        if (!out) {
            throw Failure("cannot write " + config.string());
        }
    }
    chmod(config.c_str(), 0644);

    // Nothing of the test run's own session: sway must not take a display it finds for its
    // parent's, and its clients are to find only its own.
    Environment env;
    env.Set("PATH", "/usr/local/bin:/usr/bin:/bin");
    env.Set("HOME", (folder / "home").string());
    env.Set("XDG_RUNTIME_DIR", (folder / "run").string());
    env.Set("LANG", "C.UTF-8");
    env.Set("WLR_BACKENDS", "headless");
    env.Set("WLR_HEADLESS_OUTPUTS", std::to_string(scales_.size()));
    env.Set("WLR_RENDERER", "pixman");
    env.Set("WLR_LIBINPUT_NO_DEVICES", "1");
    const fs::path log = folder / "home" / "sway.log";
    sway_ = std::make_unique<ChildProcess>(
        AsUser({"/bin/sh", "-c", "exec \"$0\" -c \"$1\" 2>\"$2\"", KOSTIBAL_SWAY, config.string(),
                log.string()}),
        env, Output::Discard, Output::Inherit);

    // sway names its socket after its user and process; it is there once sway takes requests.
    std::string socket;
    std::optional<ExitStatus> ended;
    PollUntil(
        [&] {
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(folder / "run", ignored)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("sway-ipc.") && name.ends_with(".sock")) {
                    socket = entry.path().string();
                }
            }
            ended = sway_->Poll();
            return !socket.empty() || ended.has_value();
        },
        StartLimit, PollInterval);
    if (socket.empty()) {
        throw Failure((ended ? "sway ended: " + ended->Describe() : "sway did not start") +
                      Tail(log));
    }

    // The launcher's environment is whatever sway gives the programs it starts.
    const fs::path captured = folder / "run" / "launcher.env";
    Environment ipc = env;
    ipc.Set("SWAYSOCK", socket);
    const std::string write = "env -0 > \"$XDG_RUNTIME_DIR/launcher.part\" && mv "
                              "\"$XDG_RUNTIME_DIR/launcher.part\" \"$XDG_RUNTIME_DIR/launcher.env\"";
    bool asked = false;
    PollUntil(
        [&] {
            asked = asked || Succeeded(RunCommand(AsUser({KOSTIBAL_SWAYMSG, "exec", write}), ipc,
                                                  CommandLimit));
            return asked && fs::exists(captured);
        },
        StartLimit, PollInterval);
    std::ifstream in(captured, std::ios::binary);
    for (std::string entry; std::getline(in, entry, '\0');) {
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) {
            launcherEnv_.Set(entry.substr(0, equals), entry.substr(equals + 1));
        }
    }
    const std::string entries = [&] {
        std::string all;
        for (const std::string& e : launcherEnv_.Entries()) {
            all += " " + e.substr(0, e.find('='));
        }
        return all;
    }();
    for (const char* needed : {"WAYLAND_DISPLAY=", "DISPLAY=", "SWAYSOCK="}) {
        if (std::none_of(launcherEnv_.Entries().begin(), launcherEnv_.Entries().end(),
                         [&](const std::string& e) { return e.starts_with(needed); })) {
            throw Failure(std::string("sway's programs get no ") + needed + " (they get" +
                          entries + ")" + Tail(log));
        }
    }

    int commands[2];
    if (pipe2(commands, O_CLOEXEC) != 0) {
        throw Failure(std::string("pipe: ") + std::strerror(errno));
    }
    pointerFd_ = commands[1];
    pointer_ = std::make_unique<ChildProcess>(
        AsUser({Install(KOSTIBAL_VIRTUAL_POINTER), std::to_string(commands[0]),
                std::to_string(OutputWidth * static_cast<int32_t>(scales_.size())),
                std::to_string(OutputHeight)}),
        launcherEnv_, Output::Capture, Output::Inherit, commands[0]);
    close(commands[0]);
    MovePointerAway();
}

WaylandDesktop::~WaylandDesktop() {
    if (pointerFd_ >= 0) {
        close(pointerFd_);
    }
    if (pointer_) {
        pointer_->WaitFor(milliseconds(2000));
        pointer_.reset();
    }
    sway_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

int32_t WaylandDesktop::Width() const { return OutputWidth; }
int32_t WaylandDesktop::Height() const { return OutputHeight; }

std::string WaylandDesktop::OutputName(size_t index) {
    return "HEADLESS-" + std::to_string(index + 1);
}

void WaylandDesktop::Command(const std::string& command) {
    const CommandResult result =
        RunCommand(AsUser({KOSTIBAL_SWAYMSG, command}), launcherEnv_, CommandLimit);
    // swaymsg answers with every command's success, and fails where one of them failed.
    if (!Succeeded(result)) {
        throw Failure("swaymsg " + command + " failed: " + result.Exit.Describe() + ": " +
                      result.Out);
    }
}

void WaylandDesktop::FocusOutput(size_t index) { Command("focus output " + OutputName(index)); }

void WaylandDesktop::MoveToOutput(const WaylandView& view, size_t index) {
    Command("[con_id=" + std::to_string(view.Id) + "] move container to output " +
            OutputName(index));
}

std::vector<std::string> WaylandDesktop::AsUser(std::vector<std::string> argv) const {
    if (!switchUser_) {
        return argv;
    }
    // The parent's death is not passed on across the change of user by itself.
    std::vector<std::string> as{KOSTIBAL_SETPRIV, "--reuid=" + std::to_string(uid_),
                                "--regid=" + std::to_string(gid_), "--clear-groups",
                                "--pdeathsig=SIGKILL", "--"};
    as.insert(as.end(), argv.begin(), argv.end());
    return as;
}

std::string WaylandDesktop::Install(const std::string& program) const {
    const fs::path copy = fs::path(folder_) / fs::path(program).filename();
    std::error_code error;
    fs::copy_file(program, copy, fs::copy_options::skip_existing, error);
    if (error) {
        throw Failure("cannot copy " + program + ": " + error.message());
    }
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
}

std::vector<WaylandView> WaylandDesktop::Views() const {
    const CommandResult tree =
        RunCommand(AsUser({KOSTIBAL_SWAYMSG, "-r", "-t", "get_tree"}), launcherEnv_, CommandLimit);
    if (!Succeeded(tree)) {
        throw Failure("swaymsg -t get_tree failed: " + tree.Exit.Describe());
    }
    std::vector<WaylandView> views;
    CollectViews(nlohmann::json::parse(tree.Out), std::string(), false, views);
    return views;
}

std::optional<WaylandView> WaylandDesktop::FindView(const std::string& name) const {
    for (WaylandView& view : Views()) {
        if (view.Name == name) {
            return view;
        }
    }
    return std::nullopt;
}

std::optional<Screenshot> WaylandDesktop::Grab(const Area& area) const {
    const std::string geometry = std::to_string(area.Left) + "," + std::to_string(area.Top) + " " +
                                 std::to_string(area.Width) + "x" + std::to_string(area.Height);
    // Uncompressed: the pictures go through a pipe, and are read many times a second.
    const CommandResult shot = RunCommand(
        AsUser({KOSTIBAL_GRIM, "-t", "png", "-l", "0", "-g", geometry, "-"}), launcherEnv_,
        CommandLimit);
    if (!Succeeded(shot) || shot.Out.empty()) {
        return std::nullopt;
    }
    return DecodePicturePng(std::vector<uint8_t>(shot.Out.begin(), shot.Out.end()));
}

void WaylandDesktop::SendToPointer(const std::string& command) {
    const std::string line = command + "\n";
    if (write(pointerFd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        throw Failure("the virtual pointer takes no more commands: " + command);
    }
    ++pointerCommands_;
    const bool answered = PollUntil(
        [&] {
            const std::string& out = pointer_->CapturedOut();
            return static_cast<size_t>(std::count(out.begin(), out.end(), '\n')) >=
                       pointerCommands_ ||
                   pointer_->Poll().has_value();
        },
        CommandLimit, milliseconds(1));
    const std::string& out = pointer_->CapturedOut();
    if (!answered ||
        static_cast<size_t>(std::count(out.begin(), out.end(), '\n')) < pointerCommands_) {
        throw Failure("the virtual pointer did not take \"" + command + "\"");
    }
}

void WaylandDesktop::MovePointer(double x, double y) {
    SendToPointer("move " + Number(x) + " " + Number(y));
}

void WaylandDesktop::PressButton(Button button) {
    SendToPointer("down " + std::to_string(static_cast<int>(button)));
}

void WaylandDesktop::ReleaseButton(Button button) {
    SendToPointer("up " + std::to_string(static_cast<int>(button)));
}

void WaylandDesktop::Click(double x, double y) {
    MovePointer(x, y);
    std::this_thread::sleep_for(SettleDelay);
    PressButton(Button::Left);
    std::this_thread::sleep_for(SettleDelay);
    ReleaseButton(Button::Left);
    MovePointerAway();
}

void WaylandDesktop::MovePointerAway() {
    MovePointer(OutputWidth * static_cast<int32_t>(scales_.size()) - 1, OutputHeight - 1);
}

WaylandGame::WaylandGame(WaylandDesktop& desktop, const Settings& settings) : desktop_(desktop) {
    Environment env = desktop.LauncherEnvironment();
    // The headless sway offers no GPU, and Mesa finds that out itself only after a warning for
    // each device it tries (Debian testing's Mesa tries zink too), which the game would pass on
    // to its standard error; told so, it goes straight to its software rasterizer, as it
    // otherwise ends up doing.
    env.Set("LIBGL_ALWAYS_SOFTWARE", "1");
    for (const auto& [name, value] : settings.Variables) {
        env.Set(name, value);
    }
#ifdef KOSTIBAL_GL_DRIVER
    // As in GameSession.cpp: the sanitized game keeps Mesa's driver loaded to the end.
    env.Set("LD_PRELOAD", KOSTIBAL_GL_DRIVER);
#endif
    const std::string program =
        settings.Program.empty() ? desktop.Install(KOSTIBAL_GAME) : settings.Program;
    process_ = std::make_unique<ChildProcess>(desktop.AsUser({program}), env, Output::Inherit,
                                              Output::Capture);
    std::optional<ExitStatus> ended;
    const bool shown = PollUntil(
        [&] {
            const std::optional<WaylandView> view = View();
            if (view && view->Content.Width > 0 && view->Content.Height > 0) {
                return true;
            }
            ended = process_->Poll();
            return ended.has_value();
        },
        WindowLimit, PollInterval);
    if (!shown || ended) {
        const std::string failure =
            ended ? "the game ended before its window appeared: " + ended->Describe() + ": " +
                        process_->CapturedErr()
                  : "no window of the game's appeared " + Within(WindowLimit);
        throw std::runtime_error(failure);
    }
}

WaylandGame::~WaylandGame() { process_.reset(); }

std::optional<WaylandView> WaylandGame::View() const {
    // The game's own box is a window of the same process, with a title of its own.
    for (WaylandView& view : desktop_.Views()) {
        if (view.Pid == process_->Pid() && view.Name.starts_with("Kostibal")) {
            return view;
        }
    }
    return std::nullopt;
}

std::string WaylandGame::Caption() const {
    const std::optional<WaylandView> view = View();
    return view ? view->Name : std::string();
}

std::optional<Screenshot> WaylandGame::Grab() const {
    const std::optional<WaylandView> view = View();
    return view ? desktop_.Grab(view->Content) : std::nullopt;
}

void WaylandGame::Drag(Button button, Point from, Point to) {
    const std::optional<WaylandView> view = View();
    if (!view) {
        throw std::runtime_error("the game's window is gone");
    }
    PointAt(*view, from);
    std::this_thread::sleep_for(SettleDelay);
    desktop_.PressButton(button);
    std::this_thread::sleep_for(SettleDelay);
    const int32_t dx = to.X - from.X;
    const int32_t dy = to.Y - from.Y;
    const int32_t steps =
        std::max(1, (std::max(std::abs(dx), std::abs(dy)) + DragStep - 1) / DragStep);
    for (int32_t i = 1; i <= steps; ++i) {
        MoveWithin(*view, {from.X + dx * i / steps, from.Y + dy * i / steps});
        std::this_thread::sleep_for(MoveDelay);
    }
    std::this_thread::sleep_for(SettleDelay);
    desktop_.ReleaseButton(button);
    desktop_.MovePointerAway();
}

void WaylandGame::MoveWithin(const WaylandView& view, Point at, double nudge) {
    // The middle of the client pixel, which at a fractional scale lies between device pixels.
    desktop_.MovePointer(view.Content.Left + at.X + 0.5 + nudge, view.Content.Top + at.Y + 0.5);
}

void WaylandGame::PointAt(const WaylandView& view, Point at) {
    // Xwayland keeps its own pointer where it last saw it. Where an earlier game's window stood
    // there, the new window takes that pointer as its own as it maps, and Xwayland then answers
    // the first motion onto it with a leave: a press after it reaches no window at all, though
    // Xwayland's server still reports its pointer on the window. The second motion enters it.
    // Both lie within the same client pixel, so a native window sees only where the drag starts.
    if (view.XWindow != 0) {
        MoveWithin(view, at, 0.25);
    }
    // sway has sent the window the pointer's entry by the time it answers the move.
    MoveWithin(view, at);
}

std::string WaylandGame::WaitUntil(const Check& check, milliseconds limit) {
    return WaitUntilSeen(
        [this] {
            // One read of the tree for both, so that the caption and the picture are of the
            // same window.
            const std::optional<WaylandView> view = View();
            return GameSight{view ? view->Name : std::string(),
                             view ? desktop_.Grab(view->Content) : std::nullopt};
        },
        *process_, check, limit, lastPicture_);
}

std::string WaylandGame::WaitForCaption(const std::string& caption) {
    std::string seen;
    const bool read = PollUntil(
        [&] {
            seen = Caption();
            return seen == caption || process_->Poll().has_value();
        },
        GameLimit, PollInterval);
    if (read && seen == caption) {
        return {};
    }
    return "caption is \"" + seen + "\", expected \"" + caption + "\"" +
           (process_->Poll() ? " (and the game has ended)" : "");
}

}  // namespace kostibal::e2e
