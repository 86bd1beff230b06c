// xdotool finds the window and moves the pointer; Xlib reads the title and the pixels.
#include "GameSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace kostibal::e2e {
namespace {

constexpr milliseconds PollInterval{20};
constexpr milliseconds CommandLimit{10000};
// Pointer moves are a few pixels apart and spaced out in time, so that the game receives each
// as its own motion event, as it would from a hand on a mouse.
constexpr int32_t DragStep = 10;
constexpr const char* MoveDelay = "0.015";
constexpr const char* SettleDelay = "0.05";

std::string Number(int32_t n) { return std::to_string(n); }

// Top-level windows as the X server maps them and names them, told by its events: a connection
// of its own, so that the events it asks for pile up nowhere else.
class TopLevelWatch {
public:
    explicit TopLevelWatch(const std::string& displayName) : x_(XOpenDisplay(displayName.c_str())) {
        if (x_ == nullptr) {
            throw std::runtime_error("cannot connect to the X server on " + displayName);
        }
        XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
        XSync(x_, False);
    }
    ~TopLevelWatch() { XCloseDisplay(x_); }
    TopLevelWatch(const TopLevelWatch&) = delete;
    TopLevelWatch& operator=(const TopLevelWatch&) = delete;

    // The first viewable top-level window whose title starts with prefix, as soon as one is
    // mapped or renamed so; 0 once process has ended (ended says how) or limit has passed.
    WindowId AwaitViewable(const std::string& prefix, ChildProcess& process, milliseconds limit,
                           std::optional<ExitStatus>& ended) {
        const Clock::time_point deadline = Clock::now() + Stretched(limit);
        const int processFd = static_cast<int>(syscall(SYS_pidfd_open, process.Pid(), 0));
        for (;;) {
            // Windows made before a rename could be seen are looked at as they are mapped; a
            // title set later comes as a property change.
            while (XPending(x_) > 0) {
                XEvent event;
                XNextEvent(x_, &event);
                WindowId candidate = 0;
                if (event.type == CreateNotify) {
                    // The window may be gone again by now.
                    const XErrorTrap trap(x_);
                    XSelectInput(x_, event.xcreatewindow.window, PropertyChangeMask);
                } else if (event.type == MapNotify) {
                    candidate = event.xmap.window;
                } else if (event.type == PropertyNotify) {
                    candidate = event.xproperty.window;
                }
                if (candidate != 0 && IsViewableAndNamed(candidate, prefix)) {
                    CloseFd(processFd);
                    return candidate;
                }
            }
            if ((ended = process.Poll())) {
                CloseFd(processFd);
                return 0;
            }
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                CloseFd(processFd);
                return 0;
            }
            // Woken by the server's next event or by the game's end; where the kernel cannot
            // tell the latter (no pidfd), the game is looked at again every few milliseconds.
            pollfd fds[2] = {{ConnectionNumber(x_), POLLIN, 0}, {processFd, POLLIN, 0}};
            const int wait = processFd >= 0 ? static_cast<int>(left.count())
                                            : static_cast<int>(std::min<long>(left.count(), 20));
            poll(fds, processFd >= 0 ? 2 : 1, wait);
        }
    }

private:
    bool IsViewableAndNamed(WindowId window, const std::string& prefix) {
        const XErrorTrap trap(x_);
        XWindowAttributes attributes;
        return XGetWindowAttributes(x_, window, &attributes) != 0 &&
               attributes.map_state == IsViewable && WindowTitle(x_, window).starts_with(prefix);
    }
    static void CloseFd(int fd) {
        if (fd >= 0) {
            close(fd);
        }
    }

    Display* x_;
};

}  // namespace

GameSession::GameSession(const VirtualDisplay& display, const Settings& settings)
    : display_(display), env_(display.ClientEnvironment()) {
    // Without GL, which Xvfb does not offer everywhere.
    env_.Set("SDL_RENDER_DRIVER", "software");
    PrepareGameEnvironment(env_);
    for (const auto& [name, value] : settings.Variables) {
        env_.Set(name, value);
    }
    Environment gameEnv = env_;
#ifdef KOSTIBAL_GL_DRIVER
    // The sanitized game keeps Mesa's software driver loaded to the end. SDL unloads it at
    // SDL_Quit, and the driver's own blocks, no longer referenced from its unmapped globals,
    // would then be reported as leaks, from a module the report cannot even name.
    gameEnv.Set("LD_PRELOAD", KOSTIBAL_GL_DRIVER);
#endif
    // Watching before the start, so that no window can be mapped unseen.
    TopLevelWatch watch(display.Name());
    process_ = std::make_unique<ChildProcess>(GameCommand(settings.Program), gameEnv,
                                              Output::Inherit, settings.Errors);
    std::optional<ExitStatus> ended;
    window_ = watch.AwaitViewable("Kostibal", *process_, GameLimit, ended);
    if (window_ != 0) {
        return;
    }
    std::string failure =
        ended ? "the game ended before its window appeared: " + DescribeEarlyEnd(*process_, *ended)
              : "no visible window named Kostibal appeared " + Within(GameLimit);
    if (!ended && !process_->CapturedErr().empty()) {
        failure += "; its standard error so far:\n" + process_->CapturedErr();
    }
    process_.reset();
    AwaitGameShutdown(env_);
    throw std::runtime_error(failure);
}

GameSession::~GameSession() {
    process_.reset();
    AwaitGameShutdown(env_);
}

Point GameSession::ScreenOrigin() const {
    Display* x = display_.Connection();
    int rootX = 0;
    int rootY = 0;
    Window child;
    XErrorTrap trap(x);
    if (XTranslateCoordinates(x, window_, DefaultRootWindow(x), 0, 0, &rootX, &rootY, &child) ==
            0 ||
        trap.Failed()) {
        const std::optional<ExitStatus> ended = process_->Poll();
        throw std::runtime_error(
            "the game's window is gone" +
            (ended ? ": the game has ended: " + DescribeEarlyEnd(*process_, *ended)
                   : std::string()));
    }
    return {rootX, rootY};
}

std::string WindowTitle(XConnection* x, WindowId window) {
    // The UTF-8 title that SDL sets; the Latin-1 WM_NAME serves when it is missing.
    const Atom netWmName = XInternAtom(x, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(x, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        type == utf8 && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), count);
    } else {
        char* name = nullptr;
        if (XFetchName(x, window, &name) != 0 && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return title;
}

std::pair<std::string, std::string> WindowClass(XConnection* x, WindowId window) {
    XClassHint hint{};
    std::pair<std::string, std::string> names;
    if (XGetClassHint(x, window, &hint) != 0) {
        names = {hint.res_name != nullptr ? hint.res_name : "",
                 hint.res_class != nullptr ? hint.res_class : ""};
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return names;
}

WindowId FindViewableWindow(XConnection* x, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    WindowId found = 0;
    const XErrorTrap trap(x);
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && WindowTitle(x, children[i]) == title) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::string GameSession::Caption() const {
    // A game that has ended has taken its window with it: no title, where Xlib would otherwise
    // end the whole test program before the wait could say how the game ended.
    const XErrorTrap trap(display_.Connection());
    return WindowTitle(display_.Connection(), window_);
}

std::optional<Screenshot> GameSession::Grab() const {
    return GrabWindow(display_.Connection(), window_);
}

void GameSession::Xdotool(const std::vector<std::string>& commands) {
    std::vector<std::string> argv{KOSTIBAL_XDOTOOL};
    argv.insert(argv.end(), commands.begin(), commands.end());
    const CommandResult result = RunCommand(argv, env_, CommandLimit);
    if (result.TimedOut || !result.Exit.Exited || result.Exit.Code != 0) {
        throw std::runtime_error("xdotool failed: " + result.Exit.Describe());
    }
}

void GameSession::Drag(Button button, Point from, Point to) {
    const Point origin = ScreenOrigin();
    auto moveTo = [&](std::vector<std::string>& c, int32_t x, int32_t y) {
        c.insert(c.end(), {"mousemove", Number(origin.X + x), Number(origin.Y + y)});
    };
    const std::string buttonNumber = Number(static_cast<int32_t>(button));
    std::vector<std::string> c;
    moveTo(c, from.X, from.Y);
    c.insert(c.end(), {"sleep", SettleDelay, "mousedown", buttonNumber, "sleep", SettleDelay});
    const int32_t dx = to.X - from.X;
    const int32_t dy = to.Y - from.Y;
    const int32_t steps =
        std::max(1, (std::max(std::abs(dx), std::abs(dy)) + DragStep - 1) / DragStep);
    for (int32_t i = 1; i <= steps; ++i) {
        moveTo(c, from.X + dx * i / steps, from.Y + dy * i / steps);
        c.insert(c.end(), {"sleep", MoveDelay});
    }
    c.insert(c.end(), {"sleep", SettleDelay, "mouseup", buttonNumber});
    Xdotool(c);
}

void GameSession::RequestClose() {
    Display* x = display_.Connection();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window_, False, NoEventMask, &event);
    XFlush(x);
}

std::string GameSession::WaitUntil(const Check& check, milliseconds limit) {
    return WaitUntilSeen(
        [this] {
            std::optional<Screenshot> picture = Grab();
            return GameSight{Caption(), std::move(picture)};
        },
        *process_, check, limit, lastPicture_);
}

std::string WaitUntilSeen(const std::function<GameSight()>& look, ChildProcess& game,
                          const GameSession::Check& check, milliseconds limit,
                          std::optional<Screenshot>& lastPicture) {
    std::string caption;
    std::string complaint;
    std::optional<ExitStatus> ended;
    PollUntil(
        [&] {
            GameSight sight = look();
            lastPicture = std::move(sight.Picture);
            caption = std::move(sight.Caption);
            complaint = lastPicture ? check(caption, *lastPicture)
                                    : std::string("the window cannot be read");
            if (complaint.empty()) {
                return true;
            }
            ended = game.Poll();
            return ended.has_value();
        },
        limit, PollInterval);
    if (complaint.empty()) {
        return complaint;
    }
    if (ended) {
        return complaint + " (and the game has ended: " + DescribeEarlyEnd(game, *ended) + ")";
    }
    return complaint + " (caption \"" + caption + "\", after " +
           std::to_string(Stretched(limit).count()) + " ms)";
}

GameSession::Check HoldingStill(GameSession::Check check) {
    return [check = std::move(check), previous = std::optional<Screenshot>()](
               const std::string& caption, const Screenshot& picture) mutable {
        std::string wrong = check(caption, picture);
        const bool still = previous && *previous == picture;
        previous = picture;
        if (!wrong.empty()) {
            return wrong;
        }
        return still ? std::string() : std::string("the picture is still changing");
    };
}

}  // namespace kostibal::e2e
