// The thread layer's promises: a thread may overwrite the place its handle was stored in; a joinable
// thread is waited for and gives back its result.
#include "sys.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct slot {
    sys_handle handle = 0;
    std::atomic<int> done{0};
};

int clear_own_handle(void *arg) {
    auto *s = (slot *)arg;
    s->handle = SYS_NO_HANDLE; // as a device thread does when its port cannot be opened
    s->done = 1;
    return 0;
}

TEST(SysThreadStart, StoresTheHandleBeforeTheThreadRuns) {
    for (int i = 0; i < 200; i++) {
        slot s;
        sys_handle returned = sys_thread_start(clear_own_handle, &s, &s.handle);
        ASSERT_NE(SYS_NO_HANDLE, returned);
        while (!s.done)
            sys_sleep_ms(1);
        EXPECT_EQ(SYS_NO_HANDLE, s.handle) << "the creator overwrote the thread's own write, round " << i;
    }
}

struct stoppable {
    std::atomic<int> stop{0};
    int passes = 0; // the thread's own until it is joined
};

int run_until_stopped(void *arg) {
    auto *s = (stoppable *)arg;
    while (!s->stop) {
        s->passes++;
        sys_sleep_ms(1);
    }
    return 7;
}

TEST(SysThreadJoin, WaitsForTheThreadAndGivesItsResult) {
    stoppable s;
    sys_handle t = sys_thread_start_joinable(run_until_stopped, &s);
    ASSERT_NE(SYS_NO_HANDLE, t);
    sys_sleep_ms(20);
    s.stop = 1;
    EXPECT_EQ(7, sys_thread_join(t));
    // Read after the join without a lock: ThreadSanitizer sees the join as the ordering.
    EXPECT_GT(s.passes, 0);
    EXPECT_EQ(-1, sys_thread_join(SYS_NO_HANDLE));
}

} // namespace
