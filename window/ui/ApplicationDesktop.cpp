// The desktop's event loop, which sleeps in SDL_WaitEvent, and its message boxes: the system's
// where it shows one, else the layer's own.
#include "Application.h"
#include "MessageDialog.h"

namespace kostibal::ui {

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
