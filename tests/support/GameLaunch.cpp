// The game's launcher, chosen when the harness is built: KOSTIBAL_E2E_WINE selects Wine.
#include "GameLaunch.h"

#include <stdexcept>

#ifdef KOSTIBAL_E2E_WINE
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#endif

namespace kostibal::e2e {

#ifdef KOSTIBAL_E2E_WINE

namespace fs = std::filesystem;

namespace {
// Wine's server lingers for a few seconds after its last program has ended.
constexpr milliseconds ServerShutdownLimit{15000};
// The temporary folders of the prefixes' copies: this mark, then the owning process's id.
const std::string CopyMark = "kostibal-wine-";

// The files that Wine maps and never writes: they are hard-linked into a copy rather than
// copied, which makes a copy of the 700 MB prefix cost a few megabytes. Everything else, the
// registry above all, is a file of the copy's own.
bool IsModule(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::set<std::string> modules{".acm", ".ax",  ".com", ".cpl",      ".drv",
                                               ".ds",  ".dll", ".exe", ".msstyles", ".nls",
                                               ".ocx", ".sys", ".tlb"};
    return modules.count(extension) != 0;
}

void CopyPreparedPrefix(const fs::path& to) {
    const fs::path from = KOSTIBAL_WINEPREFIX;
    // tools/windows/wine-prefix holds this lock alone while it makes or mends the prefix.
    const int lock = open((from.parent_path() / ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (lock >= 0) {
        while (flock(lock, LOCK_SH) != 0 && errno == EINTR) {
        }
    }
    try {
        if (!fs::is_regular_file(from / "system.reg")) {
            throw std::runtime_error("no prepared Wine prefix in " + from.string() +
                                     " (tools/windows/wine-prefix makes it)");
        }
        fs::create_directory(to);
        for (auto entry = fs::recursive_directory_iterator(from);
             entry != fs::recursive_directory_iterator(); ++entry) {
            const fs::path target = to / entry->path().lexically_relative(from);
            if (entry->is_symlink()) {
                fs::copy_symlink(entry->path(), target);
            } else if (entry->is_directory()) {
                fs::create_directory(target, entry->path());
            } else {
                std::error_code linked;
                if (IsModule(entry->path())) {
                    fs::create_hard_link(entry->path(), target, linked);
                }
                if (!IsModule(entry->path()) || linked) {
                    // Another file system than the cache's: a copy of the module too.
                    fs::copy_file(entry->path(), target);
                    fs::last_write_time(target, fs::last_write_time(entry->path()));
                }
            }
        }
    } catch (...) {
        if (lock >= 0) {
            close(lock);
        }
        throw;
    }
    if (lock >= 0) {
        close(lock);
    }
}

Environment ServerEnvironment(const fs::path& prefix) {
    Environment env = Environment::Inherited();
    env.Set("WINEPREFIX", prefix.string());
    env.Set("WINEDEBUG", "-all");
    return env;
}

// Ends the server of env's prefix, if one runs, and waits until it is gone; the server saves
// the registry as it goes. Returns whether it is gone. A server still running on a removed
// prefix would serve the next copy made under the same inode number, as a prefix's server is
// found by the prefix's device and inode.
bool EndServer(const Environment& env) {
    RunCommand({KOSTIBAL_WINESERVER, "-k"}, env, ServerShutdownLimit);
    const CommandResult wait = RunCommand({KOSTIBAL_WINESERVER, "-w"}, env, ServerShutdownLimit);
    if (wait.TimedOut) {
        std::fprintf(stderr, "Wine's server did not end %s of being killed\n",
                     Within(ServerShutdownLimit).c_str());
    }
    return !wait.TimedOut;
}

void RemoveCopy(const fs::path& folder) {
    EndServer(ServerEnvironment(folder / "prefix"));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// A copy of the prepared prefix in a temporary folder of this program's own, so that two runs
// of the suites at once, or a benchmark beside them, never share a server or a registry, and
// the densities set here reach no other run. Removed, its server first, when the program ends.
class PrivatePrefix {
public:
    PrivatePrefix() {
        const fs::path temporary = fs::temp_directory_path();
        RemoveAbandonedCopies(temporary);
        std::string folder =
            (temporary / (CopyMark + std::to_string(getpid()) + "-XXXXXX")).string();
        if (mkdtemp(folder.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder for the Wine prefix in " +
                                     temporary.string() + ": " + std::strerror(errno));
        }
        folder_ = folder;
        try {
            CopyPreparedPrefix(folder_ / "prefix");
        } catch (...) {
            RemoveCopy(folder_);
            throw;
        }
        path_ = (folder_ / "prefix").string();
    }
    ~PrivatePrefix() { RemoveCopy(folder_); }
    PrivatePrefix(const PrivatePrefix&) = delete;
    PrivatePrefix& operator=(const PrivatePrefix&) = delete;

    const std::string& Path() const { return path_; }

private:
    // The copies of programs that were killed before they could remove theirs.
    static void RemoveAbandonedCopies(const fs::path& temporary) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(temporary, error)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(CopyMark)) {
                continue;
            }
            const long owner = std::strtol(name.c_str() + CopyMark.size(), nullptr, 10);
            if (owner > 0 && kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH) {
                RemoveCopy(entry.path());
            }
        }
    }

    fs::path folder_;
    std::string path_;
};

const std::string& WinePrefix() {
    static const PrivatePrefix prefix;
    return prefix.Path();
}

}  // namespace

// Debian's wine64 runs without Wine's preloader, so nothing holds the address of Windows'
// shared user data (0x7ffe0000) before the C library's heap is placed, and the kernel places
// the heap of wine64, which is loaded at 0x7d000000, anywhere in the gigabyte above it: now and
// then over that address. Wine, or the desktop process it starts, then ends with "failed to map
// the shared user data" and status 1, as a game of the suite did about once in a hundred
// starts. Without the randomization of the layout the heap follows the program, well below it.
std::vector<std::string> WineCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{KOSTIBAL_SETARCH, "--addr-no-randomize", KOSTIBAL_WINE64};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

std::vector<std::string> GameCommand(const std::string& program) { return WineCommand({program}); }

void PrepareGameEnvironment(Environment& env) {
    // SDL's Windows driver is the only one there; Wine draws through X11 itself.
    env.Unset("SDL_VIDEODRIVER");
    env.Set("WINEPREFIX", WinePrefix());
    // Wine's errors, and none of its other debug output: a game that fails to start under Wine
    // is often told by them alone.
    env.Set("WINEDEBUG", "-all,err+all");
    // The game needs neither .NET nor the HTML engine; Wine would offer to download them.
    env.Set("WINEDLLOVERRIDES", "mscoree,mshtml=");
}

void AwaitGameShutdown(const Environment& env) {
    const CommandResult wait =
        RunCommand({KOSTIBAL_WINESERVER, "--wait"}, env, ServerShutdownLimit);
    if (wait.TimedOut) {
        // A server that is still going when the next game starts could end beneath it.
        std::fprintf(stderr, "Wine's server still ran %s of the game's end: ending it\n",
                     Within(ServerShutdownLimit).c_str());
        EndServer(env);
    }
}

void SetLauncherDensity(int dpi) {
    Environment env = Environment::Inherited();
    PrepareGameEnvironment(env);
    env.Unset("DISPLAY");
    AwaitGameShutdown(env);
    const CommandResult set =
        RunCommand(WineCommand({"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                                "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"}),
                   env, ServerShutdownLimit);
    if (!set.Exit.Exited || set.Exit.Code != 0) {
        throw std::runtime_error("cannot set Wine's LogPixels to " + std::to_string(dpi) + ": " +
                                 set.Exit.Describe());
    }
    // The value is read when the server starts, so the next start must be a new server's. And
    // this one started without a display: a game that joined it, as one started while it
    // lingers would, could make no window and end at once with status 1. It is ended now.
    if (!EndServer(env)) {
        throw std::runtime_error("Wine's server of reg add did not end " +
                                 Within(ServerShutdownLimit));
    }
}

std::string GameErr(ChildProcess& game) {
    // Wine's own lines are "0038:err:ole:start_rpcss ...": a thread's number in hex, a class and
    // a channel. On a busy machine Wine writes some of its own at the game's start.
    const auto isWines = [](std::string_view line) {
        const size_t colon = line.find(':');
        if (colon < 4 || colon > 8 ||
            !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
            return false;
        }
        const std::string_view rest = line.substr(colon + 1);
        return rest.starts_with("err:") || rest.starts_with("fixme:") ||
               rest.starts_with("warn:") || rest.starts_with("trace:");
    };
    const std::string& err = game.CapturedErr();
    std::string own;
    size_t from = 0;
    while (from < err.size()) {
        const size_t end = std::min(err.find('\n', from), err.size());
        const std::string_view line(err.data() + from, end - from);
        if (!isWines(line)) {
            own.append(line);
            if (end < err.size()) {
                own.push_back('\n');
            }
        }
        from = end + 1;
    }
    return own;
}

#else

std::vector<std::string> GameCommand(const std::string& program) { return {program}; }

std::string GameErr(ChildProcess& game) { return game.CapturedErr(); }

// SDL's X11 driver even on a desktop that also runs Wayland.
void PrepareGameEnvironment(Environment& env) { env.Set("SDL_VIDEODRIVER", "x11"); }

void AwaitGameShutdown(const Environment&) {}

void SetLauncherDensity(int) {
    throw std::logic_error("the game's density on X11 is the desktop's: set Xft.dpi");
}

#endif

std::string DescribeEarlyEnd(ChildProcess& game, const ExitStatus& status) {
    const std::string& err = game.CapturedErr();
    return status.Describe() + (err.empty() ? "" : "; its standard error:\n" + err);
}

}  // namespace kostibal::e2e
