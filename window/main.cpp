// The program's entry: start the application, build the main window, run until it closes.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <exception>
#include <optional>
#include <string>

#include "Unit1.h"
#include "ui/Platform.h"

// The command line is ignored; the game reads no files, settings or environment of its own.
int main(int, char**) {
    SDL_SetMainReady();
    // The window's class names the desktop entry (its StartupWMClass) whatever the executable is
    // called; SDL would otherwise take the executable's file name. A class set by the player
    // wins.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "kostibal", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "kostibal", 0);
    try {
        kostibal::ui::Application application;
        std::optional<kostibal::TForm1> Form1;
        try {
            Form1.emplace(application);
        } catch (const kostibal::ui::Error&) {
            // The window could not be made on the desktop's own driver: once more on the one
            // beside it, or the first failure is the one to tell.
            if (!application.FallBackToAnotherVideoDriver()) {
                throw;
            }
            Form1.emplace(application);
        }
        Form1->Show();
        application.Run(Form1->Form());
        return 0;
    } catch (const std::exception& error) {
        kostibal::ui::ReportFatalError("Kostibal", std::string("kostibal: ") + error.what());
        return 1;
    }
}
