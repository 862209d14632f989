#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include "platform/threads.h"

namespace {

// Busy for about ms milliseconds of wall time.
void spin_ms(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    volatile u64 x = 0;
    while (std::chrono::steady_clock::now() < end) x = x + 1;
}

// Each thread reads its own figures: its run time grows while it works, and
// a thread that has just started has run far less than one that worked.
TEST(ThreadSchedTimes, OwnThreadsRunAndWait) {
    i64 run0 = 0, wait0 = 0, run1 = 0, wait1 = 0;
    ASSERT_TRUE(thread_sched_times(&run0, &wait0));
    spin_ms(30);
    ASSERT_TRUE(thread_sched_times(&run1, &wait1));
    EXPECT_GT(run1, run0);
    EXPECT_GE(wait1, wait0);
    i64 fresh_run = -1, fresh_wait = -1;
    bool ok = false;
    std::thread t([&] { ok = thread_sched_times(&fresh_run, &fresh_wait); });
    t.join();
    ASSERT_TRUE(ok);
    EXPECT_GE(fresh_wait, 0);
    EXPECT_LT(fresh_run, run1);
}

// A short slice keeps the thread's nice level: a pool thread whose
// priority was raised (or, here, lowered, which needs no privilege) keeps it.
TEST(ThreadShortSlice, KeepsTheThreadsPriority) {
    EXPECT_FALSE(thread_short_slice(0));
    EXPECT_FALSE(thread_short_slice(-5));
    bool ok = false;
    int nice_after = -100;
    std::thread t([&] {
        (void)setpriority(PRIO_PROCESS, (id_t)gettid(), 3);
        ok = thread_short_slice(100000);
        nice_after = getpriority(PRIO_PROCESS, (id_t)gettid());
    });
    t.join();
    EXPECT_EQ(nice_after, 3);
    if (!ok) GTEST_SKIP() << "this kernel keeps its own slice";
}

}  // namespace
