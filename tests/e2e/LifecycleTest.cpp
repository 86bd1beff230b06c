// How the game ends: closed or terminated, even in the middle of a slide, it exits cleanly and
// says nothing; when it cannot start (no display to open, no video driver to use) it says so in
// one line and fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Poll.h"
#include "RunningGame.h"

namespace kostibal::e2e {
namespace {

// A way to ask the running game to end.
struct Ending {
    const char* Name;
    std::function<void(GameSession&)> Ask;
};

void PrintTo(const Ending& ending, std::ostream* os) { *os << ending.Name; }

class EndingTest : public RunningGame, public ::testing::WithParamInterface<Ending> {
protected:
    GameSession::Settings GameSettings() const override {
        GameSession::Settings settings;
        settings.Errors = Output::Capture;
        return settings;
    }
};

// The wait is bounded generously, as a check that nothing hangs; how long the game takes to go
// is measured by the benchmarks, and recorded here in the test's XML output.
TEST_P(EndingTest, ExitsWithStatusZeroAndSaysNothing) {
    const auto asked = Clock::now();
    GetParam().Ask(Game());
    const std::optional<ExitStatus> status = Game().Process().WaitFor(GameLimit);
    ASSERT_TRUE(status) << "the game still runs " << Stretched(GameLimit).count() << " ms later";
    RecordProperty(
        "ms_to_exit",
        static_cast<int>(std::chrono::duration_cast<milliseconds>(Clock::now() - asked).count()));
    EXPECT_TRUE(status->Exited && status->Code == 0) << status->Describe();
    EXPECT_EQ(GameErr(Game().Process()), "") << Game().Process().CapturedErr();
}

// Starts a slide and returns at once: Image7 pressed and the pointer pulled out below it in one
// jump, so that the slide down into the free cell begins with that motion and has most of its
// twenty steps still to run when xdotool returns.
void StartASlide(GameSession& game) {
    const Point origin = game.ScreenOrigin();
    const auto at = [&](int32_t x, int32_t y) {
        return std::vector<std::string>{"mousemove", std::to_string(origin.X + x),
                                        std::to_string(origin.Y + y)};
    };
    std::vector<std::string> c{KOSTIBAL_XDOTOOL};
    for (const auto& part : {at(154, 354), std::vector<std::string>{"mousedown", "1"}, at(154, 460),
                             std::vector<std::string>{"mouseup", "1"}}) {
        c.insert(c.end(), part.begin(), part.end());
    }
    const CommandResult done = RunCommand(c, game.ClientEnvironment(), GameLimit);
    if (!done.Exit.Exited || done.Exit.Code != 0) {
        throw std::runtime_error("xdotool failed: " + done.Exit.Describe());
    }
}

// The close box everywhere, even mid-slide; SIGTERM where the game's platform turns it into a
// clean exit.
std::vector<Ending> Endings() {
    std::vector<Ending> endings{{"WindowClosed", [](GameSession& g) { g.RequestClose(); }},
                                {"WindowClosedMidSlide", [](GameSession& g) {
                                     StartASlide(g);
                                     g.RequestClose();
                                 }}};
    if (GameEndsCleanlyOnSignals) {
        endings.push_back({"SigTerm", [](GameSession& g) { g.Process().Signal(SIGTERM); }});
        endings.push_back({"SigTermAfterASlide", [](GameSession& g) {
                               g.Drag(Button::Left, {154, 354}, {154, 460});
                               g.Process().Signal(SIGTERM);
                           }});
        endings.push_back({"SigTermMidSlide", [](GameSession& g) {
                               StartASlide(g);
                               g.Process().Signal(SIGTERM);
                           }});
    }
    return endings;
}

INSTANTIATE_TEST_SUITE_P(Asked, EndingTest, ::testing::ValuesIn(Endings()),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.Name);
                         });

// Where a Wayland client would look for a compositor: nowhere, or in an empty directory. Both
// leave the game no display at all, even on a desktop that runs one.
enum class RuntimeDir { Unset, Empty };

// A game that could not start ends within the limit, with status 1 and one line on standard
// error.
void ExpectAFailedStart(ChildProcess& game, const Environment& env) {
    const std::optional<ExitStatus> status = game.WaitFor(GameLimit);
    AwaitGameShutdown(env);
    ASSERT_TRUE(status) << "the game still runs " << Stretched(GameLimit).count() << " ms later";
    EXPECT_TRUE(status->Exited && status->Code == 1) << status->Describe();
    const std::string err = GameErr(game);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "standard error:\n"
                                                            << game.CapturedErr();
}

struct NoDisplay {
    const char* Name;
    RuntimeDir Runtime;
};

void PrintTo(const NoDisplay& setting, std::ostream* os) { *os << setting.Name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplay> {
protected:
    void TearDown() override {
        if (!emptyDir_.empty()) {
            rmdir(emptyDir_.c_str());
        }
    }
    // A fresh empty directory, removed after the test.
    std::string EmptyDirectory() {
        std::string pattern = ::testing::TempDir() + "kostibal-e2e-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        emptyDir_ = pattern;
        return emptyDir_;
    }

private:
    std::string emptyDir_;
};

TEST_P(NoDisplayTest, FailsWithOneLineOnStandardError) {
    Environment env = Environment::Inherited();
    PrepareGameEnvironment(env);
    env.Set("DISPLAY", UnusedDisplayName());
    env.Set("SDL_RENDER_DRIVER", "software");
    // The game picks its video driver itself.
    env.Unset("SDL_VIDEODRIVER");
    env.Unset("WAYLAND_DISPLAY");
    // What is counted is the game's own word: Wine's errors about the missing display, which
    // its launcher otherwise shows, are not the game's.
    env.Set("WINEDEBUG", "-all");
    if (GetParam().Runtime == RuntimeDir::Unset) {
        env.Unset("XDG_RUNTIME_DIR");
    } else {
        env.Set("XDG_RUNTIME_DIR", EmptyDirectory());
    }
    ChildProcess game(GameCommand(KOSTIBAL_GAME), env, Output::Discard, Output::Capture);

    ASSERT_NO_FATAL_FAILURE(ExpectAFailedStart(game, env));
    const std::string err = GameErr(game);
    EXPECT_TRUE(err.size() > 1 && err.back() == '\n') << "standard error:\n"
                                                       << game.CapturedErr();
}

INSTANTIATE_TEST_SUITE_P(Unreachable, NoDisplayTest,
                         ::testing::Values(NoDisplay{"NoRuntimeDirectory", RuntimeDir::Unset},
                                           NoDisplay{"EmptyRuntimeDirectory", RuntimeDir::Empty}),
                         [](const ::testing::TestParamInfo<NoDisplay>& info) {
                             return std::string(info.param.Name);
                         });

// A game that ends before its window appears is reported with how it ended and what it said,
// which is all there is to tell a failed start by.
TEST(EarlyEndTest, TheFailureCarriesTheStatusAndStandardError) {
    VirtualDisplay display;
    GameSession::Settings settings;
    settings.Variables = {{"DISPLAY", UnusedDisplayName()}};
    settings.Errors = Output::Capture;
    try {
        GameSession game(display, settings);
        FAIL() << "a window appeared on a display that is not there";
    } catch (const std::runtime_error& failure) {
        const std::string message = failure.what();
        const std::string told =
            "the game ended before its window appeared: exit code 1; its standard error:\n";
        EXPECT_EQ(message.rfind(told, 0), 0u) << message;
        // The game's own line, among whatever its launcher said about the missing display.
        EXPECT_NE(message.find("kostibal: ", told.size()), std::string::npos) << message;
    }
}

// With a display but a video driver SDL does not know, the game cannot start: it says why in
// one line and, where the platform shows start-up failures in a box, waits for its OK.
TEST(StartFailureTest, SaysWhyInOneLineAndEndsWithStatusOne) {
    VirtualDisplay display;
    Environment env = display.ClientEnvironment();
    PrepareGameEnvironment(env);
    env.Set("SDL_VIDEODRIVER", "none-such");
    ChildProcess game(GameCommand(KOSTIBAL_GAME), env, Output::Discard, Output::Capture);

    if (FatalErrorsShowABox) {
        WindowId box = 0;
        PollUntil(
            [&] {
                return game.Poll() ||
                       (box = FindViewableWindow(display.Connection(), "Kostibal")) != 0;
            },
            GameLimit, milliseconds(50));
        ASSERT_NE(box, 0u) << "no box titled Kostibal appeared; standard error:\n"
                           << game.CapturedErr();
        const CommandResult closed = RunCommand(
            {KOSTIBAL_XDOTOOL, "windowfocus", "--sync", std::to_string(box), "key", "Return"}, env,
            GameLimit);
        ASSERT_TRUE(closed.Exit.Exited && closed.Exit.Code == 0) << closed.Exit.Describe();
    }
    ASSERT_NO_FATAL_FAILURE(ExpectAFailedStart(game, env));
    const std::string err = GameErr(game);
    EXPECT_EQ(err.rfind("kostibal: ", 0), 0u) << "standard error:\n" << game.CapturedErr();
}

}  // namespace
}  // namespace kostibal::e2e
