// SDL start-up and the event loop.
#include "Application.h"

#include <SDL_ttf.h>

#include "DesktopScale.h"
#include "Font.h"
#include "MessageDialog.h"
#include "Platform.h"

namespace kostibal::ui {

namespace {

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

}  // namespace

Application::Application()
    : messageBox_(
          [this](const std::string& text, const std::string& caption, std::string& problem) {
              return SystemOrOwnMessageBox(text, caption, problem);
          }) {
    PreparePlatformVideo();
    // SDL stops the screensaver by default; a puzzle should not.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The click that activates the window is a click on the board too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Moves and the release outside the window still arrive while a button is held.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw Error(std::string("no display to show the window on: ") + SDL_GetError());
    }
    if (TTF_Init() != 0) {
        const std::string error = TTF_GetError();
        SDL_Quit();
        throw Error("cannot start text rendering: " + error);
    }
    desktopScale_ = QueryDesktopScale(desktopScaleWarning_);
}

Application::~Application() {
    TTF_Quit();
    SDL_Quit();
    Font::ReleaseLookup();
}

void Application::CallIdle(bool& done) {
    // Called through a copy: a handler that empties the slot must not destroy itself mid-call.
    const IdleHandler handler = idle_;
    handler(done);
}

void Application::Dispatch(const SDL_Event& event, Form& form) {
    if (event.type == SDL_QUIT) {
        form.Close();
    } else {
        form.HandleEvent(event);
    }
}

void Application::ProcessUntilIdle(Form& form) {
    const MainFormScope scope(mainForm_, form);
    SDL_Event event;
    while (!form.Closed()) {
        if (SDL_PollEvent(&event) != 0) {
            Dispatch(event, form);
            continue;
        }
        bool done = true;
        if (idle_) {
            CallIdle(done);
        }
        if (done) {
            return;
        }
    }
}

void Application::Run(Form& mainForm) {
    const MainFormScope scope(mainForm_, mainForm);
    SDL_Event event;
    for (;;) {
        ProcessUntilIdle(mainForm);
        if (mainForm.Closed()) {
            break;
        }
        if (SDL_WaitEvent(&event) == 0) {
            throw Error(std::string("cannot wait for events: ") + SDL_GetError());
        }
        Dispatch(event, mainForm);
    }
}

bool Application::ShowMessageBox(const std::string& text, const std::string& caption,
                                 std::string& problem) {
    const bool shown = messageBox_(text, caption, problem);
    if (mainForm_ != nullptr) {
        mainForm_->EndModal();
    }
    return shown;
}

bool Application::SystemOrOwnMessageBox(const std::string& text, const std::string& caption,
                                        std::string& problem) {
    if (SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(), nullptr) == 0) {
        return true;
    }
    // SDL's error may name only the first of the boxes it tried, so it is not passed on: where
    // the system shows none, ours is the one that counts.
    SDL_ClearError();
    try {
        MessageDialog dialog(text, caption, desktopScale_);
        RunOwnMessageBox(dialog);
        return true;
    } catch (const Error& error) {
        problem =
            std::string("the system shows no message box here, and ours failed: ") + error.what();
        return false;
    }
}

void Application::RunOwnMessageBox(MessageDialog& dialog) {
    // The main form is redrawn when uncovered and may be closed, but takes no pointer input.
    const MessageDialog::Outcome outcome = dialog.Run([this](const SDL_Event& event) {
        if (mainForm_ == nullptr) {
            return true;
        }
        if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
            event.type == SDL_RENDER_DEVICE_RESET) {
            mainForm_->HandleEvent(event);
        }
        return !mainForm_->Closed();
    });
    if (outcome == MessageDialog::Outcome::Abandoned && mainForm_ != nullptr) {
        mainForm_->Close();
    }
}

}  // namespace kostibal::ui
