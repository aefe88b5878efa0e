/*
 * Checks TimingPriority, which on construction may move the calling thread to SCHED_FIFO, or lower
 * its nice value, or leave it as it is. Got() reports which of these happened, and destruction
 * puts back the policy, priority and nice value. Each test runs on a fresh std::thread, so the
 * test runner's own thread is never changed.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "platform/timing_priority.h"

namespace nuvelo {
namespace {

struct Scheduling {
    int policy = -1;
    int priority = -1;
    int nice = 0;
    // The defaulted equality compares policy, priority and nice together, so "put back" checks all
    // three.
    bool operator==(const Scheduling&) const = default;
};

Scheduling Current() {
    Scheduling s;
    sched_param p{};
    pthread_getschedparam(pthread_self(), &s.policy, &p);
    s.priority = p.sched_priority;
    // On Linux, getpriority with PRIO_PROCESS and a thread id reads that thread's own nice value.
    s.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    return s;
}

// Run on a thread of its own so the test program's thread is never touched.
template <typename F>
void OnThread(F f) {
    std::thread(f).join();
}

TEST(TimingPriorityTest, RaisesAsItSaysAndPutsEverythingBack) {
    OnThread([] {
        const Scheduling before = Current();
        // The three cases below assume the thread starts under the normal policy.
        ASSERT_EQ(before.policy, SCHED_OTHER);
        {
            const TimingPriority raised;
            const Scheduling during = Current();
            switch (raised.Got()) {
            case TimingPriority::Level::RealTime:
                EXPECT_EQ(during.policy, SCHED_FIFO);
                EXPECT_GT(during.priority, 0);
                break;
            case TimingPriority::Level::Raised:
                EXPECT_EQ(during.policy, SCHED_OTHER);
                EXPECT_LT(during.nice, before.nice);
                break;
            case TimingPriority::Level::Unchanged:
                EXPECT_EQ(during, before);
                break;
            }
        }
        EXPECT_EQ(Current(), before);
    });
}

TEST(TimingPriorityTest, LeavesAThreadWithAChosenPolicyAlone) {
    OnThread([] {
        sched_param p{};
        // Setting SCHED_BATCH first makes this a thread with a chosen policy, which TimingPriority
        // must not touch at all.
        if (pthread_setschedparam(pthread_self(), SCHED_BATCH, &p) != 0) {
            GTEST_SKIP() << "this machine allows no batch scheduling";
        }
        const Scheduling before = Current();
        {
            const TimingPriority raised;
            EXPECT_EQ(raised.Got(), TimingPriority::Level::Unchanged);
            EXPECT_EQ(Current(), before);
        }
        EXPECT_EQ(Current(), before);
    });
}

}  // namespace
}  // namespace nuvelo
