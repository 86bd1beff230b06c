// The program's entry: start the application, build the main window, run until it closes.
#define SDL_MAIN_HANDLED
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include <exception>
#include <optional>
#include <string>

#include "Unit1.h"
#include "ui/Platform.h"

// The command line is ignored; the game reads no files, settings or environment of its own.
int main(int, char**) {
    SDL_SetMainReady();
    // The window's class on X11 and its application id on Wayland name the desktop entry (its
    // StartupWMClass) whatever the executable is called; SDL would otherwise take the
    // executable's file name. An id set by the player (SDL_APP_ID) wins.
    SDL_SetAppMetadataProperty(SDL_PROP_APP_METADATA_IDENTIFIER_STRING, "kostibal");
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
