// The event loop: idle passes, sleeping until an event, and the one idle-handler slot.
#include <gtest/gtest.h>

#include <atomic>

#include "Headless.h"

namespace kostibal {
namespace {

// Runs a real ui::Application over one small form and watches when the loop calls its idle
// handler. The handlers record into locals of the test, which are checked once the loop has
// returned. Tests of the whole loop use Run, and a quit event, queued beforehand or pushed by the
// handler, ends it. The others call ProcessUntilIdle, which comes back without a quit.
class ApplicationTest : public ::testing::Test {
protected:
    ui::Application app;
    // Declared after app, so it is built after it and destroyed before it.
    ui::Form form{ui::Form::Options{"loop", 40, 30}};
};

void PushQuit() {
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&quit);
}

TEST_F(ApplicationTest, DoneFalseIsCalledAgainAtOnce) {
    int calls = 0;
    int eventsSeen = 0;
    app.SetIdleHandler([&](bool& done) {
        EXPECT_TRUE(done) << "done is preset to true";
        ++calls;
        // SDL_HasEvents only looks at the queue, so the check takes no event away from the loop.
        eventsSeen += SDL_HasEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST) ? 1 : 0;
        // False for calls 1 to 9, true on the 10th, which empties the slot before it queues the
        // quit: an 11th call would spoil the count.
        done = calls >= 10;
        if (done) {
            app.ClearIdleHandler();
            PushQuit();
        }
    });
    app.Run(form);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(eventsSeen, 0) << "idle passes come only when no event waits";
    EXPECT_TRUE(form.Closed());
}

// An SDL timer wakes the loop from another thread; the handler is not called again before.
Uint32 SDLCALL WakeLoop(void* param, SDL_TimerID, Uint32) {
    // Set before the push, so that a loop woken by this event already finds the flag true.
    static_cast<std::atomic<bool>*>(param)->store(true);
    SDL_Event event{};
    event.type = SDL_EVENT_USER;
    SDL_PushEvent(&event);
    // Zero stops the SDL timer from repeating.
    return 0;
}

TEST_F(ApplicationTest, DoneTrueSleepsUntilTheNextEvent) {
    std::atomic<bool> woken{false};
    int calls = 0;
    bool wokenAtSecondCall = false;
    // done is left at its preset true, which lets the loop sleep after the first call.
    app.SetIdleHandler([&](bool&) {
        ++calls;
        if (calls == 1) {
            ASSERT_NE(SDL_AddTimer(50, WakeLoop, &woken), 0u) << SDL_GetError();
        } else {
            wokenAtSecondCall = woken.load();
            PushQuit();
        }
    });
    app.Run(form);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(wokenAtSecondCall);
}

TEST_F(ApplicationTest, OneSlotReplacedByInstallingAndEmptiedByRemoving) {
    int first = 0, second = 0;
    app.SetIdleHandler([&](bool&) { ++first; });
    app.SetIdleHandler([&](bool&) { ++second; });
    app.ProcessUntilIdle(form);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(app.HasIdleHandler());
    app.ClearIdleHandler();
    EXPECT_FALSE(app.HasIdleHandler());
    app.ProcessUntilIdle(form);
    EXPECT_EQ(second, 1);
}

// The stepper removes itself from the slot in the middle of its call, then goes on using what
// it captured.
TEST_F(ApplicationTest, HandlerMayEmptyTheSlotWhileItRuns) {
    const std::string tag(300, 'x');  // on the heap, owned by the handler's captured copy
    std::string seen;
    app.SetIdleHandler([&, tag](bool&) {
        app.ClearIdleHandler();
        // Reads the handler's own copy of tag after the slot is emptied, so the running callable
        // must outlive its place there.
        seen = tag;
    });
    app.ProcessUntilIdle(form);
    EXPECT_EQ(seen, tag);
    EXPECT_FALSE(app.HasIdleHandler());
}

TEST_F(ApplicationTest, EventsAreDispatchedBeforeTheIdlePass) {
    int moves = 0;
    struct Probe : ui::Control {
        Probe() : Control(ui::Bounds{0, 0, 40, 30}) {}
        void Paint(SDL_Renderer*) override {}
    } probe;
    probe.OnMouseMove = [&](ui::Control&, const ui::MouseEvent&) { ++moves; };
    form.Add(probe);
    // -1 tells a handler that never ran from one that ran before any move.
    int movesAtIdle = -1;
    app.SetIdleHandler([&](bool&) {
        movesAtIdle = moves;
        app.ClearIdleHandler();
    });
    for (int i = 0; i < 3; ++i) {
        // x runs 5, 6, 7 at y 5, all inside the 40 by 30 probe.
        testing::Push(testing::MotionEvent(form, 5 + i, 5));
    }
    app.ProcessUntilIdle(form);
    EXPECT_EQ(movesAtIdle, 3);
}

TEST_F(ApplicationTest, QuitClosesTheMainForm) {
    PushQuit();
    app.Run(form);
    EXPECT_TRUE(form.Closed());
}

}  // namespace
}  // namespace kostibal
