// How the game ends: closed or terminated it exits cleanly, and when it cannot start (no display
// to open, no video driver to use) it says so in one line and fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "RunningGame.h"

namespace kostibal::e2e {
namespace {

// A way to ask the running game to end.
struct Ending {
    const char* Name;
    std::function<void(GameSession&)> Ask;
};

void PrintTo(const Ending& ending, std::ostream* os) { *os << ending.Name; }

class EndingTest : public RunningGame, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, ExitsWithStatusZero) {
    GetParam().Ask(Game());
    const std::optional<ExitStatus> status = Game().Process().WaitFor(GameLimit);
    ASSERT_TRUE(status) << "the game still runs " << GameLimit.count() << " ms later";
    EXPECT_TRUE(status->Exited && status->Code == 0) << status->Describe();
}

// The close box everywhere; SIGTERM where the game's platform turns it into a clean exit.
std::vector<Ending> Endings() {
    std::vector<Ending> endings{{"WindowClosed", [](GameSession& g) { g.RequestClose(); }}};
    if (GameEndsCleanlyOnSignals) {
        endings.push_back({"SigTerm", [](GameSession& g) { g.Process().Signal(SIGTERM); }});
        endings.push_back({"SigTermAfterASlide", [](GameSession& g) {
                               g.Drag(Button::Left, {154, 354}, {154, 460});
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
    if (GetParam().Runtime == RuntimeDir::Unset) {
        env.Unset("XDG_RUNTIME_DIR");
    } else {
        env.Set("XDG_RUNTIME_DIR", EmptyDirectory());
    }
    ChildProcess game(GameCommand(), env, Output::Discard, Output::Capture);

    const std::optional<ExitStatus> status = game.WaitFor(GameLimit);
    AwaitGameShutdown(env);
    ASSERT_TRUE(status) << "the game still runs " << GameLimit.count() << " ms later";
    EXPECT_TRUE(status->Exited && status->Code == 1) << status->Describe();
    const std::string& err = game.CapturedErr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "standard error:\n" << err;
    EXPECT_TRUE(err.size() > 1 && err.back() == '\n') << "standard error:\n" << err;
}

INSTANTIATE_TEST_SUITE_P(Unreachable, NoDisplayTest,
                         ::testing::Values(NoDisplay{"NoRuntimeDirectory", RuntimeDir::Unset},
                                           NoDisplay{"EmptyRuntimeDirectory", RuntimeDir::Empty}),
                         [](const ::testing::TestParamInfo<NoDisplay>& info) {
                             return std::string(info.param.Name);
                         });

// With a display but a video driver SDL does not know, the game cannot start: it says why in
// one line and, where the platform shows start-up failures in a box, waits for its OK.
TEST(StartFailureTest, SaysWhyInOneLineAndEndsWithStatusOne) {
    VirtualDisplay display;
    Environment env = display.ClientEnvironment();
    PrepareGameEnvironment(env);
    env.Set("SDL_VIDEODRIVER", "none-such");
    ChildProcess game(GameCommand(), env, Output::Discard, Output::Capture);

    if (FatalErrorsShowABox) {
        WindowId box = 0;
        const auto deadline = Clock::now() + GameLimit;
        while (box == 0 && Clock::now() < deadline && !game.Poll()) {
            box = FindViewableWindow(display.Connection(), "Kostibal");
            std::this_thread::sleep_for(milliseconds(50));
        }
        ASSERT_NE(box, 0u) << "no box titled Kostibal appeared; standard error:\n"
                           << game.CapturedErr();
        const CommandResult closed = RunCommand(
            {KOSTIBAL_XDOTOOL, "windowfocus", "--sync", std::to_string(box), "key", "Return"}, env,
            GameLimit);
        ASSERT_TRUE(closed.Exit.Exited && closed.Exit.Code == 0) << closed.Exit.Describe();
    }
    const std::optional<ExitStatus> status = game.WaitFor(GameLimit);
    AwaitGameShutdown(env);
    ASSERT_TRUE(status) << "the game still runs " << GameLimit.count() << " ms later";
    EXPECT_TRUE(status->Exited && status->Code == 1) << status->Describe();
    const std::string& err = game.CapturedErr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "standard error:\n" << err;
    EXPECT_EQ(err.rfind("kostibal: ", 0), 0u) << "standard error:\n" << err;
}

}  // namespace
}  // namespace kostibal::e2e
