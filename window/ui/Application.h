// The application: SDL start-up, the event loop with its one idle-handler slot, message boxes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Form.h"

namespace kostibal::ui {

// One per program. The loop dispatches every waiting event; when none waits it calls the idle
// handler, if one is installed, with done preset to true. Done left true: the loop sleeps until
// the next event. Done set to false: it loops again at once. No timer ever wakes it.
class Application {
public:
    using IdleHandler = std::function<void(bool& done)>;
    // Shows a modal box with one OK button and returns once it has been closed; false, with
    // what failed in problem, when none could be shown.
    using MessageBoxFunction = std::function<bool(
        const std::string& text, const std::string& caption, std::string& problem)>;

    // Starts SDL's video and text rendering; throws Error when there is no display to show a
    // window on.
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // Starts SDL's video again on the platform's fallback driver, after no window could be made
    // on the first; false where there is none, or it cannot be started either. Only while no
    // form exists.
    bool FallBackToAnotherVideoDriver();

    // Device pixels per client pixel for the forms of this desktop (see Form::Options::Scale),
    // and, when a setting of the desktop's had to be passed over to find it, why.
    double DesktopScale() const { return desktopScale_; }
    const std::string& DesktopScaleWarning() const { return desktopScaleWarning_; }

    // Puts handler into the one slot, replacing what it held.
    void SetIdleHandler(IdleHandler handler) { idle_ = std::move(handler); }
    void ClearIdleHandler() { idle_ = nullptr; }
    bool HasIdleHandler() const { return static_cast<bool>(idle_); }

    // Runs the loop until mainForm closes: by its close box, or by SIGINT or SIGTERM. In a web
    // page the browser owns the loop: Run hands it one pass per animation frame, paused while
    // nothing waits and resumed by the next event, and never returns (see web/Application.cpp).
    void Run(Form& mainForm);
    // The loop without its sleep: dispatches waiting events and makes idle passes until no
    // event waits and the idle handler, if any, leaves done true. Returns then, or once form
    // has closed.
    void ProcessUntilIdle(Form& form);

    // A modal box with text, caption and an OK button, owned by no window; returns once it has
    // been closed. The system's box where it can show one, else, on the desktop, the layer's
    // own (see MessageDialog). False, with what failed in problem, when neither could be
    // shown. The main form takes no input meanwhile (see Form::EndModal); a request to quit
    // made meanwhile closes it.
    bool ShowMessageBox(const std::string& text, const std::string& caption, std::string& problem);
    // Replaces the boxes, for tests that have no one to press OK.
    void SetMessageBoxFunction(MessageBoxFunction function) { messageBox_ = std::move(function); }
    // The form whose loop runs, or none outside Run and ProcessUntilIdle.
    Form* MainForm() const { return mainForm_; }

private:
    // Names the form whose loop runs for as long as the loop runs.
    class MainFormScope {
    public:
        MainFormScope(Form*& slot, Form& form) : slot_(slot), previous_(slot) { slot_ = &form; }
        MainFormScope(const MainFormScope&) = delete;
        MainFormScope& operator=(const MainFormScope&) = delete;
        ~MainFormScope() { slot_ = previous_; }

    private:
        Form*& slot_;
        Form* previous_;
    };

    // The system's box; on the desktop, where it shows none, the layer's own.
    bool SystemOrOwnMessageBox(const std::string& text, const std::string& caption,
                               std::string& problem);
    void Dispatch(const SDL_Event& event, Form& form);
    void CallIdle(bool& done);

    IdleHandler idle_;
    MessageBoxFunction messageBox_;
    double desktopScale_ = 1;
    std::string desktopScaleWarning_;
    Form* mainForm_ = nullptr;  // the form whose loop runs, kept from input during a box
    // What one platform's loop keeps between its passes, of a type only that loop knows.
    std::shared_ptr<void> loopState_;
};

}  // namespace kostibal::ui
