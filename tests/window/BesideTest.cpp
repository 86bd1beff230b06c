// Work beside the caller: what it made is there once awaited, what it threw is thrown there
// once, and a window made beside it is not held up. Built twice: against threads, and against
// the form without them that a page built without threads uses (KOSTIBAL_BESIDE_INLINE).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "ui/Beside.h"

namespace kostibal {
namespace {

TEST(BesideTest, WhatTheWorkMadeIsThereOnceAwaited) {
    std::string made;
    ui::Beside beside([&made] { made = std::string(1000, 'x'); });
    beside.Await();
    EXPECT_EQ(made.size(), 1000u);
    beside.Await();  // a second wait has nothing left to wait for
    EXPECT_EQ(made.size(), 1000u);
}

TEST(BesideTest, WhatTheWorkThrewIsThrownByAwaitOnce) {
    ui::Beside beside([] { throw std::runtime_error("no face"); });
    try {
        beside.Await();
        FAIL() << "Await did not throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "no face");
    }
    EXPECT_NO_THROW(beside.Await());
}

TEST(BesideTest, WorkNeverAwaitedEndsQuietlyWithIt) {
    std::atomic<int> runs = 0;
    {
        ui::Beside beside([&runs] {
            ++runs;
            throw std::runtime_error("dropped");
        });
    }
#ifdef KOSTIBAL_BESIDE_INLINE
    EXPECT_EQ(runs, 0);
#else
    // The work had ended by the time its owner was gone.
    EXPECT_EQ(runs, 1);
#endif
}

#ifdef KOSTIBAL_BESIDE_INLINE
TEST(BesideTest, WithoutThreadsTheWorkIsDoneWhenAwaitedAndNotBefore) {
    bool done = false;
    ui::Beside beside([&done] { done = true; });
    EXPECT_FALSE(done);
    beside.Await();
    EXPECT_TRUE(done);
}
#else
TEST(BesideTest, TheWorkRunsWhileTheCallerGoesOn) {
    // The work cannot end before the caller has gone on to its next step, nor the caller's
    // step before the work has started: done in turn, on one thread, it never would.
    std::atomic<bool> started = false;
    std::atomic<bool> callerWentOn = false;
    ui::Beside beside([&] {
        started = true;
        while (!callerWentOn) {
            std::this_thread::yield();
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!started && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(started) << "the work did not start before it was awaited";
    callerWentOn = true;
    beside.Await();
}
#endif

}  // namespace
}  // namespace kostibal
