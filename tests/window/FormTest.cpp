// Pointer delivery: the control under the pointer, left-button capture, and modal boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Headless.h"
#include "ui/ImageView.h"
#include "ui/Panel.h"

namespace kostibal {
namespace {

using testing::ButtonEvent;
using testing::MotionEvent;

// A control that writes every pointer event it receives into a shared log.
class Recorder : public ui::Control {
public:
    Recorder(const char* name, ui::Bounds bounds, std::vector<std::string>& log) : Control(bounds) {
        const auto record = [name, &log](const char* what) {
            return [name, what, &log](ui::Control&, const ui::MouseEvent& e) {
                static const char* const buttons[] = {"left", "right", "middle"};
                std::string line = std::string(name) + " " + what;
                if (std::string(what) != "move") {
                    line += std::string(" ") + buttons[static_cast<int>(e.Button)];
                }
                line += " " + std::to_string(e.X) + "," + std::to_string(e.Y);
                if (e.Shift.Bits & ui::Modifiers::Double) {
                    line += " double";
                }
                log.push_back(line);
            };
        };
        OnMouseDown = record("down");
        OnMouseMove = record("move");
        OnMouseUp = record("up");
    }
    void Paint(SDL_Renderer*) override {}
};

class FormTest : public ::testing::Test {
protected:
    FormTest() {
        form.Add(a);
        form.Add(b);
        form.Add(c);
        form.SetPointerButtons({[this] { return believed; }, [this] { return real; }});
    }
    void Send(const SDL_Event& event) { form.HandleEvent(event); }
    void Press(uint8_t button, int x, int y) { Send(ButtonEvent(form, true, button, x, y)); }
    void Release(uint8_t button, int x, int y) { Send(ButtonEvent(form, false, button, x, y)); }
    // A move, with the buttons SDL believes held as it reports them.
    void Move(int x, int y, uint32_t sdlBelieves = 0) {
        SDL_Event event = MotionEvent(form, x, y);
        event.motion.state = sdlBelieves;
        Send(event);
    }

    ui::Application app;
    ui::Form form{ui::Form::Options{"routing", 60, 30}};
    // The pointer's buttons as SDL believes them held and as they are, for the form to ask.
    uint32_t believed = 0;
    uint32_t real = 0;
    std::vector<std::string> log;
    Recorder a{"A", {0, 0, 20, 20}, log};
    Recorder b{"B", {20, 0, 20, 20}, log};
    Recorder c{"C", {10, 0, 20, 10}, log};  // added last: on top of A and B where they meet
};

TEST_F(FormTest, EventsGoToTheTopmostControlUnderThePointer) {
    Move(5, 15);
    Move(15, 5);
    Move(25, 15);
    Move(50, 25);  // bare form: nobody
    EXPECT_EQ(log, (std::vector<std::string>{"A move 5,15", "C move 5,5", "B move 5,15"}));
}

TEST_F(FormTest, LeftPressCapturesUntilTheLeftButtonGoesUp) {
    Press(SDL_BUTTON_LEFT, 5, 15);
    Move(25, 15);    // over B
    Move(-30, 900);  // outside the window
    Press(SDL_BUTTON_RIGHT, 25, 15);
    Release(SDL_BUTTON_RIGHT, 25, 15);
    Release(SDL_BUTTON_LEFT, 500, -7);
    Move(25, 15);
    EXPECT_EQ(log, (std::vector<std::string>{"A down left 5,15", "A move 25,15", "A move -30,900",
                                             "A down right 25,15", "A up right 25,15",
                                             "A up left 500,-7", "B move 5,15"}));
}

TEST_F(FormTest, RightAndMiddlePressesDoNotCapture) {
    for (uint8_t button : {uint8_t{SDL_BUTTON_RIGHT}, uint8_t{SDL_BUTTON_MIDDLE}}) {
        log.clear();
        Press(button, 5, 15);
        Move(25, 15);
        Move(50, 25);
        Release(button, 25, 15);
        const std::string name = button == SDL_BUTTON_RIGHT ? "right" : "middle";
        EXPECT_EQ(log, (std::vector<std::string>{"A down " + name + " 5,15", "B move 5,15",
                                                 "B up " + name + " 5,15"}));
    }
}

TEST_F(FormTest, CoordinatesFollowAControlThatMoves) {
    Press(SDL_BUTTON_LEFT, 5, 5);
    a.SetBounds({3, 0, 20, 20});
    Move(5, 5);
    EXPECT_EQ(log.back(), "A move 2,5");
}

TEST_F(FormTest, SecondPressOfADoubleClickArrivesAsAPress) {
    Press(SDL_BUTTON_LEFT, 5, 5);
    Release(SDL_BUTTON_LEFT, 5, 5);
    Send(ButtonEvent(form, true, SDL_BUTTON_LEFT, 5, 5, 2));
    EXPECT_EQ(log[2], "A down left 5,5 double");
}

TEST_F(FormTest, OtherButtonsAndOtherWindowsAreIgnored) {
    Press(SDL_BUTTON_X1, 5, 5);
    SDL_Event foreign = MotionEvent(form, 5, 5);
    foreign.motion.windowID = form.WindowId() + 1000;
    Send(foreign);
    EXPECT_TRUE(log.empty());
}

// Buttons SDL posts for no window are the form's: a press is made where the pointer's next
// move on the form puts it, or where the form last saw it when a button comes first; the
// position SDL gives them was measured in no window. Another window's buttons stay ignored.
TEST_F(FormTest, ButtonsForNoWindowAreTheFormsMadeWhereThePointerIs) {
    enum class For { Form, NoWindow, Another };
    struct Step {
        char Kind;  // 'm' move, 'd' left down, 'u' left up
        int X, Y;
        For Window = For::Form;
    };
    struct Case {
        const char* What;
        std::vector<Step> Steps;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {"a press, then the move that finds the window",
         {{'m', 25, 15}, {'d', 5, 5, For::NoWindow}, {'m', 12, 5}, {'u', 300, -40}, {'m', 5, 5}},
         {"B move 5,15", "C down left 2,5", "C move 2,5", "C up left 290,-40", "A move 5,5"}},
        {"a press and its release, no move between",
         {{'m', 25, 15}, {'d', 5, 5, For::NoWindow}, {'u', 5, 5, For::NoWindow}, {'m', 5, 5}},
         {"B move 5,15", "B down left 5,15", "B up left 5,15", "A move 5,5"}},
        {"a release ends the drag",
         {{'d', 5, 5}, {'m', 12, 5}, {'u', 300, -40, For::NoWindow}, {'m', 25, 15}},
         {"A down left 5,5", "A move 12,5", "A up left 12,5", "B move 5,15"}},
        {"another window's release does not",
         {{'d', 5, 5}, {'m', 12, 5}, {'u', 300, -40, For::Another}, {'m', 25, 15}},
         {"A down left 5,5", "A move 12,5", "A move 25,15"}},
        {"another window's press is no press",
         {{'m', 25, 15}, {'d', 5, 5, For::Another}, {'m', 12, 5}},
         {"B move 5,15", "C move 2,5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        log.clear();
        for (const Step& step : c.Steps) {
            SDL_Event event = step.Kind == 'm'
                                  ? MotionEvent(form, step.X, step.Y)
                                  : ButtonEvent(form, step.Kind == 'd', SDL_BUTTON_LEFT, step.X,
                                                step.Y);
            if (step.Window != For::Form) {
                const uint32_t window = step.Window == For::NoWindow ? 0 : form.WindowId() + 1000;
                (step.Kind == 'm' ? event.motion.windowID : event.button.windowID) = window;
            }
            Send(event);
        }
        EXPECT_EQ(log, c.Expected);
        Release(SDL_BUTTON_LEFT, 5, 5);  // the next case starts with no drag
    }
}

TEST_F(FormTest, LostReleaseDoesNotKeepTheCaptureForever) {
    Press(SDL_BUTTON_LEFT, 5, 5);
    Press(SDL_BUTTON_LEFT, 25, 15);  // its release went missing
    Move(5, 15);
    EXPECT_EQ(log.back(), "B move -15,15");
}

// A second left press while the capture stands starts a new one on the control under the
// pointer: that control, not the first, gets the moves and the release.
TEST_F(FormTest, ASecondPressWhileTheCaptureStandsCapturesAfresh) {
    Press(SDL_BUTTON_LEFT, 5, 15);
    Press(SDL_BUTTON_LEFT, 25, 15);
    Move(5, 15);
    Release(SDL_BUTTON_LEFT, 50, 25);
    Move(5, 15);
    EXPECT_EQ(log, (std::vector<std::string>{"A down left 5,15", "B down left 5,15",
                                             "B move -15,15", "B up left 30,25", "A move 5,15"}));
}

// SDL's pointer quirks. When a box takes the keyboard, a release may reach another program's
// window and SDL goes on believing the button held; it then drops the next press of it as no
// change and reports only its release. The form tells from the pointer's real state.
TEST_F(FormTest, APressSdlDroppedArrivesBeforeItsReleaseWithNoMoveBetween) {
    Move(5, 15, SDL_BUTTON_LMASK);    // SDL believes the left button held; it is not
    Release(SDL_BUTTON_LEFT, 5, 15);  // its press was dropped, and no move came between
    Move(25, 15);
    EXPECT_EQ(log, (std::vector<std::string>{"A move 5,15", "A down left 5,15", "A up left 5,15",
                                             "B move 5,15"}));
}

TEST_F(FormTest, APressSdlDroppedArrivesWhereItWasMadeWhenAMoveFollowsIt) {
    Move(5, 15, SDL_BUTTON_LMASK);
    real = SDL_BUTTON_LMASK;  // pressed over A, and SDL dropped it
    Move(25, 15, SDL_BUTTON_LMASK);
    real = 0;
    Release(SDL_BUTTON_LEFT, 50, 25);
    EXPECT_EQ(log, (std::vector<std::string>{"A move 5,15", "A down left 5,15", "A move 25,15",
                                             "A up left 50,25"}));
}

TEST_F(FormTest, AButtonReallyHeldIsNoDroppedPress) {
    // SDL is right: the left button went down over another window and is still down.
    real = SDL_BUTTON_LMASK;
    Move(5, 15, SDL_BUTTON_LMASK);
    Move(25, 15, SDL_BUTTON_LMASK);
    real = 0;
    Release(SDL_BUTTON_LEFT, 25, 15);
    EXPECT_EQ(log, (std::vector<std::string>{"A move 5,15", "B move 5,15"}))
        << "no control had its press, so none gets its release";
}

// After a box: the buttons held when it opened were released then; SDL may still believe one
// held that is up, or one that is still down.
TEST_F(FormTest, AfterABoxAButtonSdlBelievesHeldIsTakenAtItsWord) {
    struct Case {
        const char* What;
        uint32_t Real;  // the pointer's buttons when the box closes
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        // Released over another program's window: the next press is dropped, its release
        // comes alone, with no move between.
        {"released behind SDL's back",
         0,
         {"A down left 5,15", "A up left 5,15", "B down left 5,15", "B up left 5,15"}},
        // Still down: its release comes once the box is gone, and it was counted already.
        {"still held", SDL_BUTTON_LMASK, {"A down left 5,15", "A up left 5,15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        log.clear();
        Press(SDL_BUTTON_LEFT, 5, 15);
        believed = SDL_BUTTON_LMASK;
        real = c.Real;
        form.EndModal();
        Release(SDL_BUTTON_LEFT, 25, 15);
        believed = 0;
        real = 0;
        EXPECT_EQ(log, c.Expected);
    }
}

// After a modal box: what was queued while it was open is dropped, and buttons held when it
// opened count as released.
TEST_F(FormTest, EndModalDropsQueuedPointerInputAndReleasesHeldButtons) {
    Press(SDL_BUTTON_LEFT, 5, 15);
    Move(8, 15);
    testing::Push(MotionEvent(form, 25, 15));
    testing::Push(ButtonEvent(form, true, SDL_BUTTON_LEFT, 25, 15));
    testing::Push(ButtonEvent(form, false, SDL_BUTTON_LEFT, 25, 15));
    log.clear();
    form.EndModal();
    EXPECT_EQ(log, (std::vector<std::string>{"A up left 8,15"}));
    EXPECT_FALSE(SDL_HasEvents(SDL_EVENT_MOUSE_MOTION, SDL_EVENT_MOUSE_WHEEL));
    Move(25, 15);
    EXPECT_EQ(log.back(), "B move 5,15") << "the capture ended with the release";
}

TEST_F(FormTest, ExposeRedrawsAndCloseEndsTheForm) {
    const uint64_t frames = form.FramesPresented();
    SDL_Event event{};
    event.window.windowID = form.WindowId();
    event.type = SDL_EVENT_WINDOW_EXPOSED;
    Send(event);
    event.type = SDL_EVENT_WINDOW_RESTORED;
    Send(event);
    EXPECT_EQ(form.FramesPresented(), frames + 2);
    EXPECT_FALSE(form.Closed());
    event.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    Send(event);
    EXPECT_TRUE(form.Closed());
}

TEST_F(FormTest, CaptionReachesTheWindowTitle) {
    form.SetCaption("Kostibal: 1");
    EXPECT_STREQ(SDL_GetWindowTitle(form.Window()), "Kostibal: 1");
    EXPECT_EQ(form.Caption(), "Kostibal: 1");
}

TEST(ScaledFormTest, IsLargerByItsScaleAndShowsTheSamePicture) {
    ui::Application app;
    const auto picture = [](double scale) {
        ui::Form form{ui::Form::Options{"scaled", 60, 32, SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, ui::ButtonFace, scale}};
        int w = 0, h = 0;
        SDL_GetWindowSize(form.Window(), &w, &h);
        EXPECT_EQ(w, std::lround(60 * scale));
        EXPECT_EQ(h, std::lround(32 * scale));
        EXPECT_EQ(form.Scale(), scale);
        ui::Panel panel({5, 5, 20, 10}, ui::Black);
        ui::ImageView view({30, 3, 25, 25});
        ui::Bitmap bitmap(4, 4, {ui::White, {0xFF, 0, 0}});
        bitmap.SetPixel(1, 2, 1);
        view.SetPicture(bitmap);
        form.Add(panel);
        form.Add(view);
        return form.Snapshot();
    };
    const std::vector<ui::Color> plain = picture(1);
    ASSERT_EQ(plain.size(), 60u * 32u);
    EXPECT_EQ(plain[10 * 60 + 10], ui::Black);
    // A fraction gives some client pixels one device pixel more than others, never a blend.
    for (double scale : {1.25, 1.5, 1.75, 2.0, 3.0}) {
        EXPECT_EQ(picture(scale), plain) << "at scale " << scale;
    }
}

// Views that share one picture each show it stretched to their own size, exactly as a view
// with a picture of its own at that size does; and a shared picture's textures, released with
// the renderer's reset, are made anew.
TEST(SharedPictureTest, EachViewShowsItAtItsOwnSize) {
    ui::Application app;
    ui::Form form{ui::Form::Options{"shared", 40, 12, SDL_WINDOWPOS_UNDEFINED,
                                    SDL_WINDOWPOS_UNDEFINED, ui::ButtonFace, 1}};
    ui::Bitmap bitmap(3, 2, {ui::White, {0xFF, 0, 0}, {0, 0, 0xFF}});
    bitmap.SetPixel(1, 0, 1);
    bitmap.SetPixel(2, 1, 2);
    const auto shared = std::make_shared<ui::Picture>(bitmap);
    // Shared: 2 pixels wide, which loses a column, and 7; then the same sizes, each with a
    // picture of its own.
    ui::ImageView narrow({0, 0, 2, 5}), wide({5, 0, 7, 5});
    ui::ImageView ownNarrow({0, 6, 2, 5}), ownWide({5, 6, 7, 5});
    narrow.SetPicture(shared);
    wide.SetPicture(shared);
    ownNarrow.SetPicture(bitmap);
    ownWide.SetPicture(bitmap);
    for (ui::ImageView* view : {&narrow, &wide, &ownNarrow, &ownWide}) {
        form.Add(*view);
    }
    const auto rows = [](const std::vector<ui::Color>& picture, int x, int y, int w, int h) {
        std::vector<ui::Color> area;
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                area.push_back(picture[static_cast<std::size_t>(row) * 40 + column]);
            }
        }
        return area;
    };
    for (const char* when : {"first", "after a renderer reset"}) {
        const std::vector<ui::Color> picture = form.Snapshot();
        EXPECT_EQ(rows(picture, 0, 0, 2, 5), rows(picture, 0, 6, 2, 5)) << when;
        EXPECT_EQ(rows(picture, 5, 0, 7, 5), rows(picture, 5, 6, 7, 5)) << when;
        EXPECT_EQ(picture[10 * 40 + 5 + 6], (ui::Color{0, 0, 0xFF})) << when;
        SDL_Event reset{};
        reset.type = SDL_EVENT_RENDER_DEVICE_RESET;
        form.HandleEvent(reset);
    }
}

// A picture keeps a texture only for each size that some view shows it at: a view resized
// again and again leaves no texture behind for the sizes it has had, and it draws as before.
TEST(SharedPictureTest, KeepsATextureOnlyForTheSizesShown) {
    ui::Application app;
    ui::Form form{ui::Form::Options{"sizes", 40, 12, SDL_WINDOWPOS_UNDEFINED,
                                    SDL_WINDOWPOS_UNDEFINED, ui::ButtonFace, 1}};
    ui::Bitmap bitmap(2, 2, {ui::White, {0xFF, 0, 0}});
    bitmap.SetPixel(1, 1, 1);
    const auto shared = std::make_shared<ui::Picture>(bitmap);
    ui::ImageView still({0, 0, 4, 4}), resized({5, 0, 2, 2});
    still.SetPicture(shared);
    resized.SetPicture(shared);
    form.Add(still);
    form.Add(resized);
    form.Snapshot();
    EXPECT_EQ(shared->SizesShown(), 2u);
    for (int size = 3; size <= 9; ++size) {
        resized.SetBounds({5, 0, size, size});
        form.Snapshot();
    }
    EXPECT_EQ(shared->SizesShown(), 2u);  // 4 x 4 and 9 x 9
    resized.SetBounds({5, 0, 4, 4});
    const std::vector<ui::Color> picture = form.Snapshot();
    EXPECT_EQ(shared->SizesShown(), 1u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(picture[static_cast<std::size_t>(y) * 40 + 5 + x],
                      picture[static_cast<std::size_t>(y) * 40 + x])
                << x << "," << y;
        }
    }
    EXPECT_EQ(picture[3 * 40 + 5 + 3], (ui::Color{0xFF, 0, 0}));
    // Views that show it no more let its textures go.
    still.SetPicture(bitmap);
    resized.SetPicture(std::shared_ptr<ui::Picture>());
    EXPECT_EQ(shared->SizesShown(), 0u);
    form.Snapshot();
}

}  // namespace
}  // namespace kostibal
