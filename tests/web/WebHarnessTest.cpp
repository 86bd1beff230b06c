// The harness's own promise to the tests that share a browser: a test that ctest stops at its
// time limit, which kills the test's process alone, leaves the browser to the next one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "GameSession.h"
#include "WebSession.h"

namespace kostibal::e2e {
namespace {

// Firefox takes one WebDriver session at a time and keeps one whose connection merely closed, a
// command still under way: the driver of a killed test must end it, and the next test's driver
// wait for that. The first test is killed while the page holds a command of its driver's.
TEST(WebHarnessTest, ATestKilledMidGameLeavesItsBrowserToTheNext) {
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(started[0]);
        try {
            WebSession page;
            page.Press(Button::Left, {154, 354});
            (void)!write(started[1], "s", 1);
            page.Evaluate("new Promise(() => {})");
        } catch (...) {
            _exit(2);
        }
        _exit(3);
    }
    close(started[1]);
    char byte = 0;
    ASSERT_EQ(read(started[0], &byte, 1), 1) << "the first page never started";
    close(started[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the first test ended before it was killed: status " << status;

    WebSession next;
    EXPECT_EQ(next.WaitForCaption("Kostibal"), "");
    next.Drag(Button::Left, {154, 354}, {154, 460});
    EXPECT_EQ(next.WaitForCaption("Kostibal: 1"), "");
}

}  // namespace
}  // namespace kostibal::e2e
