// Xvfb reports the display it chose on a pipe (-displayfd), once it accepts connections.
#include "VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kostibal::e2e {
namespace {

// Only a hang's bound: on a busy machine Xvfb's start (its keymap compiled by xkbcomp among
// other things) has taken longer than ten seconds, and a reader that gives up closes the pipe
// that Xvfb then dies writing to.
constexpr milliseconds StartLimit{60000};

// Reads one line from fd, giving up at the deadline or at end of file.
std::string ReadLine(int fd, Clock::time_point deadline) {
    std::string line;
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char buffer[64];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        line.append(buffer, static_cast<size_t>(n));
    }
    return line;
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::vector<std::string>& serverArguments,
                               const std::string& screen) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + strerror(errno));
    }
    std::vector<std::string> argv{KOSTIBAL_XVFB, "-displayfd", std::to_string(report[1]),
                                  "-screen",     "0",          screen,
                                  "-nolisten",   "tcp"};
    argv.insert(argv.end(), serverArguments.begin(), serverArguments.end());
    try {
        server_ = std::make_unique<ChildProcess>(argv, Environment::Inherited(), Output::Discard,
                                                 Output::Inherit, report[1]);
    } catch (...) {
        close(report[0]);
        close(report[1]);
        throw;
    }
    close(report[1]);
    const Clock::time_point deadline = Clock::now() + Stretched(StartLimit);
    const std::string line = ReadLine(report[0], deadline);
    close(report[0]);

    const size_t end = line.find('\n');
    if (end == std::string::npos || end == 0) {
        // The line ends early only where Xvfb closed the pipe, as it does in ending.
        const bool ended = Clock::now() < deadline;
        const ExitStatus status = server_->Stop();
        throw std::runtime_error(
            (ended ? std::string("Xvfb ended without reporting a display: ")
                   : "Xvfb reported no display " + Within(StartLimit) + "; stopped with ") +
            status.Describe());
    }
    name_ = ":" + line.substr(0, end);
    connection_ = XOpenDisplay(name_.c_str());
    if (connection_ == nullptr) {
        server_->Stop();
        throw std::runtime_error("cannot connect to Xvfb on " + name_);
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (connection_ != nullptr) {
        XCloseDisplay(connection_);
    }
    server_->Stop();
}

Environment VirtualDisplay::ClientEnvironment() const {
    Environment env = Environment::Inherited();
    env.Set("DISPLAY", name_);
    return env;
}

void VirtualDisplay::SetResources(const std::string& resources) {
    XChangeProperty(connection_, DefaultRootWindow(connection_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(connection_, False);
}

std::string UnusedDisplayName() {
    for (int n = 500; n < 600; ++n) {
        const std::string name = ":" + std::to_string(n);
        Display* probe = XOpenDisplay(name.c_str());
        if (probe == nullptr) {
            return name;
        }
        XCloseDisplay(probe);
    }
    throw std::runtime_error("every display from :500 to :599 answers");
}

}  // namespace kostibal::e2e
