// Child processes for the end-to-end tests: started with a chosen environment, waited for with a
// bound, and always stopped.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "Poll.h"

namespace kostibal::e2e {

// How a child ended: through exit() with a code, or killed by a signal.
struct ExitStatus {
    bool Exited = false;
    int Code = 0;
    int Signal = 0;

    // "exit code 1" or "killed by signal 11 (Segmentation fault)", for failure messages.
    std::string Describe() const;
};

// The environment a child starts with: this process's own, with changes on top.
class Environment {
public:
    static Environment Inherited();

    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;  // NAME=value
};

// Where a child's standard output or standard error goes.
enum class Output { Inherit, Capture, Discard };

// One child process. The destructor stops it if it still runs (SIGTERM, then SIGKILL after a
// bounded wait) and reaps it, so a failing test leaves nothing behind. The child also gets a
// signal should this process die first: SIGKILL, unless it must tidy up as it goes.
class ChildProcess {
public:
    // Throws std::runtime_error when the program cannot be started. keepFd, when not -1, is a
    // descriptor of ours that the child inherits under the same number. orphanSignal is the
    // signal the child gets once this process has died.
    ChildProcess(const std::vector<std::string>& argv, const Environment& env,
                 Output out = Output::Inherit, Output err = Output::Inherit, int keepFd = -1,
                 int orphanSignal = SIGKILL);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // The exit status once the child has ended; reaps it without waiting.
    std::optional<ExitStatus> Poll();
    // Waits at most limit for the child to end.
    std::optional<ExitStatus> WaitFor(milliseconds limit);
    // Sends sig unless the child has already been reaped.
    void Signal(int sig);
    // SIGTERM, a bounded wait, then SIGKILL; returns how it ended.
    ExitStatus Stop();

    // What the child has written so far to a captured stream.
    const std::string& CapturedOut();
    const std::string& CapturedErr();

private:
    void Drain();

    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
};

// A command that is expected to end by itself: its status and standard output.
struct CommandResult {
    bool TimedOut = false;  // it was killed at the limit
    ExitStatus Exit;
    std::string Out;
};

// Runs argv to its end, killing it at limit; standard error is passed through.
CommandResult RunCommand(const std::vector<std::string>& argv, const Environment& env,
                         milliseconds limit);

}  // namespace kostibal::e2e
