// Child processes started with fork and exec, reaped with bounded waits.
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// Starts programs with fork and exec, collects their output through pipes and reaps them without
// unbounded polling. Poll does the central work: it drains the captured pipes, then asks waitpid
// without blocking, and keeps the first status it gets in status_. WaitFor repeats Poll up to a
// limit, and Stop and RunCommand build on WaitFor. Captured text is gathered only when one of
// these calls drains the pipes, so a child that writes a lot depends on being polled.
extern char** environ;

namespace kostibal::e2e {
namespace {

constexpr milliseconds PollInterval{5};
constexpr milliseconds StopGrace{3000};

// Example: a child ending with exit(3) gives Exited true and Code 3; one killed by SIGKILL leaves
// Exited false and sets Signal to 9.
ExitStatus FromWaitStatus(int status) {
    ExitStatus result;
    if (WIFEXITED(status)) {
        result.Exited = true;
        result.Code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.Signal = WTERMSIG(status);
    }
    return result;
}

// Appends whatever fd holds now without blocking; closes it at end of file.
void ReadAvailable(int& fd, std::string& into) {
    if (fd < 0) {
        return;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that every write end is closed. Setting fd to -1 makes later calls return at
        // once and keeps the destructor from closing the number again. An empty but open pipe
        // gives -1 instead, and fd stays open for the next call.
        if (n == 0) {
            close(fd);
            fd = -1;
        }
        return;
    }
}

}  // namespace

std::string ExitStatus::Describe() const {
    if (Exited) {
        return "exit code " + std::to_string(Code);
    }
    return "killed by signal " + std::to_string(Signal) + " (" + strsignal(Signal) + ")";
}

Environment Environment::Inherited() {
    Environment env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        env.entries_.emplace_back(*entry);
    }
    return env;
}

// Removing the old entry first leaves one entry per name.
void Environment::Set(const std::string& name, const std::string& value) {
    Unset(name);
    entries_.push_back(name + "=" + value);
}

void Environment::Unset(const std::string& name) {
    // The "=" keeps longer names apart: Unset("HOME") drops "HOME=/x" but leaves "HOMEPAGE=y".
    const std::string prefix = name + "=";
    std::erase_if(entries_, [&](const std::string& e) { return e.starts_with(prefix); });
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& env, Output out,
                           Output err, int keepFd, int orphanSignal) {
    // Everything the child needs is built before the fork: after it, only async-signal-safe
    // calls are allowed.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env.Entries()) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if ((out == Output::Capture && pipe2(outPipe, O_CLOEXEC) != 0) ||
        (err == Output::Capture && pipe2(errPipe, O_CLOEXEC) != 0)) {
        throw std::runtime_error(std::string("pipe: ") + strerror(errno));
    }
    int execPipe[2];  // reports a failed exec back to us
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + strerror(errno));
    }
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error(std::string("fork: ") + strerror(errno));
    }
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, orphanSignal);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent pid reveals that.
        if (getppid() != parent) {
            _exit(127);
        }
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (out == Output::Capture) {
            dup2(outPipe[1], STDOUT_FILENO);
        } else if (out == Output::Discard) {
            dup2(devNull, STDOUT_FILENO);
        }
        if (err == Output::Capture) {
            dup2(errPipe[1], STDERR_FILENO);
        } else if (err == Output::Discard) {
            dup2(devNull, STDERR_FILENO);
        }
        if (keepFd >= 0) {
            // Clears close-on-exec in the child's own descriptor table, so the parent's flag stays
            // as it was.
            fcntl(keepFd, F_SETFD, 0);
        }
        // execve does not search PATH, so argv[0] has to be a path to the program. It returns only
        // on failure.
        execve(args[0], args.data(), envp.data());
        const int error = errno;
        (void)!write(execPipe[1], &error, sizeof error);
        _exit(127);
    }

    // The parent's copy of the write end must go first, or the read below would never see end of
    // file. A successful exec closes the child's copy and the read gives 0; a failed one delivers
    // its errno.
    close(execPipe[1]);
    int execError = 0;
    ssize_t n;
    do {
        n = read(execPipe[0], &execError, sizeof execError);
    } while (n < 0 && errno == EINTR);
    close(execPipe[0]);
    if (out == Output::Capture) {
        close(outPipe[1]);
        outFd_ = outPipe[0];
        // Only the parent's read end becomes non-blocking; the child's writes still block on a
        // full pipe.
        fcntl(outFd_, F_SETFL, O_NONBLOCK);
    }
    if (err == Output::Capture) {
        close(errPipe[1]);
        errFd_ = errPipe[0];
        fcntl(errFd_, F_SETFL, O_NONBLOCK);
    }
    if (n > 0) {
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("cannot start " + argv[0] + ": " + strerror(execError));
    }
}

ChildProcess::~ChildProcess() {
    Stop();
    for (int fd : {outFd_, errFd_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void ChildProcess::Drain() {
    ReadAvailable(outFd_, out_);
    ReadAvailable(errFd_, err_);
}

std::optional<ExitStatus> ChildProcess::Poll() {
    Drain();
    if (!status_ && pid_ > 0) {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid_, &status, WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == pid_) {
            status_ = FromWaitStatus(status);
            // Picks up what the child wrote between the first drain and its exit.
            Drain();
        }
    }
    return status_;
}

// Checks at least once, even with a zero limit, and returns empty on timeout.
std::optional<ExitStatus> ChildProcess::WaitFor(milliseconds limit) {
    std::optional<ExitStatus> status;
    PollUntil([&] { return (status = Poll()).has_value(); }, limit, PollInterval);
    return status;
}

void ChildProcess::Signal(int sig) {
    // Polling first avoids signalling a pid that was already reaped and may belong to another
    // process. Until it is reaped, the pid stays reserved.
    if (pid_ > 0 && !Poll()) {
        kill(pid_, sig);
    }
}

// Can be called again: once status_ is set, Signal sends nothing and WaitFor returns the stored
// status at once.
ExitStatus ChildProcess::Stop() {
    if (pid_ <= 0) {
        return {};
    }
    Signal(SIGTERM);
    if (auto status = WaitFor(StopGrace)) {
        return *status;
    }
    Signal(SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = FromWaitStatus(status);
    Drain();
    return *status_;
}

const std::string& ChildProcess::CapturedOut() {
    Drain();
    return out_;
}

const std::string& ChildProcess::CapturedErr() {
    Drain();
    return err_;
}

CommandResult RunCommand(const std::vector<std::string>& argv, const Environment& env,
                         milliseconds limit) {
    ChildProcess child(argv, env, Output::Capture, Output::Inherit);
    CommandResult result;
    if (auto status = child.WaitFor(limit)) {
        result.Exit = *status;
    } else {
        result.TimedOut = true;
        result.Exit = child.Stop();
    }
    // Read after the child has ended or been stopped, so a timed-out command still returns its
    // partial output.
    result.Out = child.CapturedOut();
    return result;
}

}  // namespace kostibal::e2e
