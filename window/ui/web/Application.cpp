// The event loop in a web page, where the browser owns the loop: one pass per animation frame,
// paused while nothing waits, resumed by input. Message boxes are the browser's own.
#include <SDL3/SDL.h>
#include <emscripten.h>

#include <exception>
#include <memory>
#include <string>

#include "ui/Application.h"
#include "ui/Platform.h"

namespace kostibal::ui {

// A page cannot block in SDL_WaitEvent without rewriting the whole program into a resumable
// form (Asyncify), which costs size and polls anyway. Instead the browser calls one pass of
// the loop per frame: every waiting event is dispatched, then the idle handler, if any, runs
// once with done preset to true. While it leaves done false (a slide runs) the next frame
// calls again, which paces a slide's steps by the display as a vsync'd desktop renderer does.
// Once done stays true the loop pauses itself, and an event watch, which SDL calls as each
// event is queued, resumes it: an idle page does nothing between a player's inputs.
void Application::Run(Form& mainForm) {
    // Run never returns: the browser goes on calling the pass. The stack below the caller's
    // frame is given back when the browser takes over, so the pass keeps nothing of Run's
    // own; the application and the form, the caller's, stay put for as long as the page lives.
    mainForm_ = &mainForm;
    // Whether the browser's loop waits for the next event to resume it, and whether it has run.
    struct WebLoop {
        Application& app;
        bool paused = false;
        bool started = false;
    };
    const auto state = std::make_shared<WebLoop>(WebLoop{*this});
    loopState_ = state;

    const auto resume = [](void* data, SDL_Event*) -> bool {
        WebLoop& loop = *static_cast<WebLoop*>(data);
        if (loop.paused) {
            loop.paused = false;
            emscripten_resume_main_loop();
        }
        return true;
    };
    const auto pass = [](void* data) {
        WebLoop& loop = *static_cast<WebLoop*>(data);
        Application& app = loop.app;
        Form& form = *app.mainForm_;
        try {
            if (!loop.started) {
                // The renderer's vsync (see PlatformLoopAsksForVSync): SDL sees the loop run at
                // its first look for events, and then paces the loop by animation frames.
                loop.started = true;
                SDL_PumpEvents();
                SDL_SetRenderVSync(form.Renderer(), 1);
            }
            SDL_Event event;
            while (!form.Closed() && SDL_PollEvent(&event)) {
                app.Dispatch(event, form);
            }
            bool done = true;
            if (!form.Closed() && app.idle_) {
                app.CallIdle(done);
            }
            if (form.Closed()) {
                emscripten_cancel_main_loop();
            } else if (done) {
                loop.paused = true;
                emscripten_pause_main_loop();
            }
        } catch (const std::exception& error) {
            ReportFatalError("Kostibal", std::string("kostibal: ") + error.what());
            emscripten_cancel_main_loop();
        }
    };
    if (!SDL_AddEventWatch(resume, state.get())) {
        throw Error(std::string("cannot watch for events: ") + SDL_GetError());
    }
    // Frame rate 0: the browser's animation frames.
    emscripten_set_main_loop_arg(pass, state.get(), 0, 1);
}

bool Application::SystemOrOwnMessageBox(const std::string& text, const std::string& caption,
                                        std::string& problem) {
    // The browser's alert(): modal, and the page's loop is held while it is open. The layer's
    // own box would need a loop of its own, which a page cannot run.
    if (SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(), nullptr)) {
        return true;
    }
    problem = std::string("the browser shows no message box: ") + SDL_GetError();
    return false;
}

}  // namespace kostibal::ui
