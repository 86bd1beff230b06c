// SDL start-up and what every platform's event loop shares: dispatch and idle passes.
#include "Application.h"

#include <SDL3_ttf/SDL_ttf.h>

#include "DesktopScale.h"
#include "Font.h"
#include "Platform.h"

namespace kostibal::ui {

Application::Application()
    : messageBox_(
          [this](const std::string& text, const std::string& caption, std::string& problem) {
              return SystemOrOwnMessageBox(text, caption, problem);
          }) {
    MarkStartStep("main");
    PreparePlatformVideo();
    // SDL stops the screensaver by default; a puzzle should not.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that activates the window is a click on the board too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Moves and the release outside the window still arrive while a button is held.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        throw Error(std::string("no display to show the window on: ") + SDL_GetError());
    }
    if (!TTF_Init()) {
        const std::string error = SDL_GetError();
        SDL_Quit();
        throw Error("cannot start text rendering: " + error);
    }
    desktopScale_ = QueryDesktopScale(desktopScaleWarning_);
    MarkStartStep("sdl-started");
}

bool Application::FallBackToAnotherVideoDriver() {
    const char* driver = FallbackVideoDriver();
    if (driver == nullptr) {
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, driver);
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        return false;
    }
    desktopScale_ = QueryDesktopScale(desktopScaleWarning_);
    return true;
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
    if (event.type == SDL_EVENT_QUIT) {
        form.Close();
    } else {
        form.HandleEvent(event);
    }
}

void Application::ProcessUntilIdle(Form& form) {
    const MainFormScope scope(mainForm_, form);
    SDL_Event event;
    while (!form.Closed()) {
        if (SDL_PollEvent(&event)) {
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

bool Application::ShowMessageBox(const std::string& text, const std::string& caption,
                                 std::string& problem) {
    const bool shown = messageBox_(text, caption, problem);
    if (mainForm_ != nullptr) {
        mainForm_->EndModal();
    }
    return shown;
}

}  // namespace kostibal::ui
