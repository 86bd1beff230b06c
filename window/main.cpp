// The program's entry: start the application, build the main window, run until it closes.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <exception>
#include <string>

#include "Unit1.h"
#include "ui/Platform.h"

// The command line is ignored; the game reads no files, settings or environment of its own.
int main(int, char**) {
    SDL_SetMainReady();
    try {
        kostibal::ui::Application application;
        kostibal::TForm1 Form1(application);
        Form1.Show();
        application.Run(Form1.Form());
        return 0;
    } catch (const std::exception& error) {
        kostibal::ui::ReportFatalError("Kostibal", std::string("kostibal: ") + error.what());
        return 1;
    }
}
