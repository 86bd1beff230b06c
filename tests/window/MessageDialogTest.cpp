// The layer's own message box: its layout, what closes it, and where other events go meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Headless.h"
#include "ui/desktop/MessageDialog.h"

namespace kostibal {
namespace {

using testing::ButtonEvent;
using testing::MotionEvent;
using testing::Push;
using ui::MessageDialog;
using Outcome = MessageDialog::Outcome;

SDL_Event KeyEvent(uint32_t windowId, SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.windowID = windowId;
    event.key.down = true;
    event.key.key = key;
    return event;
}

SDL_Event WindowEvent(uint32_t windowId, SDL_EventType what) {
    SDL_Event event{};
    event.type = what;
    event.window.windowID = windowId;
    return event;
}

SDL_Event QuitEvent() {
    SDL_Event event{};
    event.type = SDL_EVENT_QUIT;
    return event;
}

class MessageDialogTest : public ::testing::Test {
protected:
    // Runs the box over the queued events, then a quit request: a box still open when the
    // quit arrives ends as abandoned.
    Outcome RunThenQuit() {
        Push(QuitEvent());
        return dialog.Run([this](const SDL_Event& event) {
            others.push_back(event.type);
            return true;
        });
    }
    uint32_t Id() { return dialog.Window().WindowId(); }
    ui::Bounds Ok() const { return dialog.Ok().GetBounds(); }

    ui::Application app;
    MessageDialog dialog{"Gratulujeme!", "Od kostibalu:"};
    std::vector<uint32_t> others;  // the types of the events handed on
};

TEST_F(MessageDialogTest, TheButtonSitsCentredUnderTheTextInTheClassicSize) {
    ui::Form& form = dialog.Window();
    EXPECT_STREQ(SDL_GetWindowTitle(form.Window()), "Od kostibalu:");
    EXPECT_GE(form.ClientWidth(), MessageDialog::MinimumWidth);
    EXPECT_EQ(Ok().W, 75);
    EXPECT_EQ(Ok().H, 23);
    const int left = Ok().X;
    const int right = form.ClientWidth() - (Ok().X + Ok().W);
    EXPECT_LE(std::abs(left - right), 1) << "left margin " << left << ", right " << right;
    EXPECT_EQ(Ok().Y + Ok().H + MessageDialog::Margin, form.ClientHeight());
    const ui::Bounds text = dialog.Text().GetBounds();
    EXPECT_EQ(text.Y, MessageDialog::TextTop);
    EXPECT_EQ(text.Y + text.H + MessageDialog::TextToButton, Ok().Y);
    EXPECT_EQ(SDL_GetWindowFlags(form.Window()) & SDL_WINDOW_RESIZABLE, 0u);
}

TEST_F(MessageDialogTest, ItsPictureShowsTheTextAndTheDefaultButton) {
    ui::Form& form = dialog.Window();
    const std::vector<ui::Color> pixels = form.Snapshot();
    const auto at = [&](int x, int y) { return pixels[y * form.ClientWidth() + x]; };
    const ui::Bounds b = Ok();
    // The default button's dark frame, then the raised bevel: light above, dark below.
    for (const auto& [x, y] : {std::pair{b.X, b.Y}, std::pair{b.X + b.W - 1, b.Y + b.H - 1},
                               std::pair{b.X + b.W / 2, b.Y}, std::pair{b.X, b.Y + b.H / 2}}) {
        EXPECT_EQ(at(x, y), ui::Black) << x << "," << y;
    }
    EXPECT_EQ(at(b.X + 1, b.Y + 1), ui::White);
    EXPECT_EQ(at(b.X + b.W - 2, b.Y + b.H - 2), (ui::Color{0x40, 0x40, 0x40}));
    // Ink in the text's line and in the button's caption, none in the margin between them.
    const auto darkIn = [&](int top, int bottom, int left, int right) {
        int dark = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                dark += at(x, y).R < 0x60 ? 1 : 0;
            }
        }
        return dark;
    };
    const ui::Bounds text = dialog.Text().GetBounds();
    EXPECT_GT(darkIn(text.Y, text.Y + text.H, 0, form.ClientWidth()), 20);
    EXPECT_GT(darkIn(b.Y + 5, b.Y + b.H - 5, b.X + 5, b.X + b.W - 5), 10);
    EXPECT_EQ(darkIn(text.Y + text.H + 1, b.Y, 0, form.ClientWidth()), 0);
}

TEST(MessageDialogLayout, ALongTextWidensTheBox) {
    ui::Application app;
    const std::string text = "Dostaňte žlutý čtverec ven, tj. přes spodní bílý okraj!";
    MessageDialog dialog(text, "Kostibal");
    std::string problem;
    const auto font =
        ui::Font::Open(ui::DialogFamilies, ui::DialogPixelHeight, false, false, problem);
    ASSERT_TRUE(font) << problem;
    int width = 0, height = 0;
    font->Measure(text, width, height);
    EXPECT_GE(dialog.Window().ClientWidth(), width + 2 * MessageDialog::Margin);
}

struct KeyCase {
    SDL_Keycode Key;
    Outcome Expected;
};

TEST_F(MessageDialogTest, ReturnSpaceAndEscapeCloseItAndNoOtherKeyDoes) {
    const KeyCase cases[] = {
        {SDLK_RETURN, Outcome::Confirmed}, {SDLK_KP_ENTER, Outcome::Confirmed},
        {SDLK_SPACE, Outcome::Confirmed},  {SDLK_ESCAPE, Outcome::Confirmed},
        {SDLK_A, Outcome::Abandoned},      {SDLK_TAB, Outcome::Abandoned},
        {SDLK_F4, Outcome::Abandoned},     {SDLK_DOWN, Outcome::Abandoned},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.Key));
        MessageDialog box("Gratulujeme!", "Od kostibalu:");
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        Push(KeyEvent(box.Window().WindowId(), c.Key));
        Push(QuitEvent());
        EXPECT_EQ(box.Run([](const SDL_Event&) { return true; }), c.Expected);
        // A box that closed left the quit request for the main loop.
        SDL_Event left;
        EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_EVENT_QUIT, SDL_EVENT_QUIT),
                  c.Expected == Outcome::Confirmed ? 1 : 0);
    }
}

TEST_F(MessageDialogTest, ItsCloseBoxClosesIt) {
    Push(WindowEvent(Id(), SDL_EVENT_WINDOW_CLOSE_REQUESTED));
    EXPECT_EQ(RunThenQuit(), Outcome::Confirmed);
}

TEST_F(MessageDialogTest, KeysForAnotherWindowStillBelongToTheBox) {
    // The box holds the focus; a key the platform reports for the main window is dropped, not
    // handed on, and does not close the box either.
    Push(KeyEvent(Id() + 100, SDLK_RETURN));
    EXPECT_EQ(RunThenQuit(), Outcome::Abandoned);
    for (uint32_t type : others) {
        EXPECT_NE(type, static_cast<uint32_t>(SDL_EVENT_KEY_DOWN));
    }
}

TEST_F(MessageDialogTest, OnlyAClickThatStartsAndEndsOnOkClosesIt) {
    struct Step {
        char Kind;  // 'd' left down, 'r' right down, 'm' move, 'u' left up, 'v' right up
        bool OnOk;
    };
    struct Case {
        const char* What;
        std::vector<Step> Steps;
        Outcome Expected;
    };
    const std::vector<Case> cases = {
        {"press and release on OK", {{'d', true}, {'u', true}}, Outcome::Confirmed},
        {"dragged off and back",
         {{'d', true}, {'m', false}, {'m', true}, {'u', true}},
         Outcome::Confirmed},
        {"released beside it", {{'d', true}, {'m', false}, {'u', false}}, Outcome::Abandoned},
        {"pressed beside it", {{'d', false}, {'m', true}, {'u', true}}, Outcome::Abandoned},
        {"right button", {{'r', true}, {'v', true}}, Outcome::Abandoned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MessageDialog box("Gratulujeme!", "Od kostibalu:");
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        const ui::Bounds ok = box.Ok().GetBounds();
        const ui::Form& form = box.Window();
        for (const Step& step : c.Steps) {
            const int x = step.OnOk ? ok.X + ok.W / 2 : 4;
            const int y = step.OnOk ? ok.Y + ok.H / 2 : 4;
            switch (step.Kind) {
                case 'd': Push(ButtonEvent(form, true, SDL_BUTTON_LEFT, x, y)); break;
                case 'r': Push(ButtonEvent(form, true, SDL_BUTTON_RIGHT, x, y)); break;
                case 'm': Push(MotionEvent(form, x, y)); break;
                case 'u': Push(ButtonEvent(form, false, SDL_BUTTON_LEFT, x, y)); break;
                case 'v': Push(ButtonEvent(form, false, SDL_BUTTON_RIGHT, x, y)); break;
            }
        }
        Push(QuitEvent());
        EXPECT_EQ(box.Run([](const SDL_Event&) { return true; }), c.Expected);
    }
}

// The left button's last release went to another program's window while the box held the
// keyboard, so SDL believes it held and drops the press on OK; only the release arrives, with
// no move after the press. That is still a click.
TEST_F(MessageDialogTest, AClickOnOkWhosePressSdlDroppedClosesIt) {
    dialog.Window().SetPointerButtons(
        {[] { return uint32_t{SDL_BUTTON_LMASK}; }, [] { return uint32_t{0}; }});
    const int x = Ok().X + Ok().W / 2, y = Ok().Y + Ok().H / 2;
    SDL_Event motion = MotionEvent(dialog.Window(), x, y);
    motion.motion.state = SDL_BUTTON_LMASK;
    Push(motion);
    Push(ButtonEvent(dialog.Window(), false, SDL_BUTTON_LEFT, x, y));
    EXPECT_EQ(RunThenQuit(), Outcome::Confirmed);
}

TEST_F(MessageDialogTest, OtherWindowsGetTheirEventsAndMayEndTheBox) {
    Push(WindowEvent(Id() + 100, SDL_EVENT_WINDOW_EXPOSED));
    SDL_Event motion = MotionEvent(dialog.Window(), 5, 5);
    motion.motion.windowID = Id() + 100;
    Push(motion);
    const auto ofTheOtherWindow = [&](const SDL_Event& event) {
        return (event.type == SDL_EVENT_WINDOW_EXPOSED && event.window.windowID == Id() + 100) ||
               (event.type == SDL_EVENT_MOUSE_MOTION && event.motion.windowID == Id() + 100);
    };
    int handed = 0;
    // The second event handed on asks the box to give up, as a closed main window does. The
    // platform may post events of its own meanwhile, for no window (SDL 3 does): they are
    // handed on too, and not counted here.
    const Outcome outcome = dialog.Run([&](const SDL_Event& event) {
        if (!ofTheOtherWindow(event)) {
            return true;
        }
        others.push_back(event.type);
        return ++handed < 2;
    });
    EXPECT_EQ(outcome, Outcome::Abandoned);
    EXPECT_EQ(others, (std::vector<uint32_t>{SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_MOUSE_MOTION}));
}

TEST(ButtonTest, SinksWhileHeldOverItAndClicksOnceOnARelease) {
    ui::Application app;
    ui::Form form{ui::Form::Options{"button", 100, 40}};
    ui::Button button({10, 10, 75, 23}, "OK", nullptr, false);
    form.Add(button);
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    const auto leftEdge = [&] { return form.Snapshot()[20 * 100 + 10]; };  // its left edge
    EXPECT_EQ(leftEdge(), ui::White);
    form.HandleEvent(ButtonEvent(form, true, SDL_BUTTON_LEFT, 40, 20));
    EXPECT_TRUE(button.Sunken());
    EXPECT_EQ(leftEdge(), (ui::Color{0x80, 0x80, 0x80}));
    form.HandleEvent(MotionEvent(form, 95, 35));  // off the button, still captured
    EXPECT_FALSE(button.Sunken());
    EXPECT_EQ(leftEdge(), ui::White);
    form.HandleEvent(MotionEvent(form, 40, 20));
    EXPECT_TRUE(button.Sunken());
    form.HandleEvent(ButtonEvent(form, false, SDL_BUTTON_LEFT, 40, 20));
    EXPECT_FALSE(button.Sunken());
    EXPECT_EQ(clicks, 1);
    form.HandleEvent(ButtonEvent(form, false, SDL_BUTTON_LEFT, 40, 20));
    EXPECT_EQ(clicks, 1) << "a release without a press is no click";
}

}  // namespace
}  // namespace kostibal
