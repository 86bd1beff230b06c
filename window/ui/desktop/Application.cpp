// The desktop's event loop, which sleeps in SDL_WaitEvent, and its message boxes: the system's
// where it shows one, else the layer's own.
#include "ui/Application.h"
#include "ui/Platform.h"
#include "ui/desktop/MessageDialog.h"

namespace kostibal::ui {

void Application::Run(Form& mainForm) {
    const MainFormScope scope(mainForm_, mainForm);
    SDL_Event event;
    for (;;) {
        ProcessUntilIdle(mainForm);
        if (mainForm.Closed()) {
            break;
        }
        if (!SDL_WaitEvent(&event)) {
            throw Error(std::string("cannot wait for events: ") + SDL_GetError());
        }
        Dispatch(event, mainForm);
    }
}

bool Application::SystemOrOwnMessageBox(const std::string& text, const std::string& caption,
                                        std::string& problem) {
    SDL_Window* parent =
        SystemMessageBoxParent(mainForm_ != nullptr ? mainForm_->Window() : nullptr);
    if (SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(), parent)) {
        return true;
    }
    // SDL's error may name only the first of the boxes it tried, so it is not passed on: where
    // the system shows none, ours is the one that counts.
    SDL_ClearError();
    try {
        // The box is as large as the board it greets, should the board have been fitted to a
        // small screen.
        MessageDialog dialog(text, caption,
                             mainForm_ != nullptr ? mainForm_->Scale() : desktopScale_);
        dialog.RunOver(mainForm_);
        return true;
    } catch (const Error& error) {
        problem =
            std::string("the system shows no message box here, and ours failed: ") + error.what();
        return false;
    }
}

}  // namespace kostibal::ui
