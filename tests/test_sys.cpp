// The thread layer's promises: a thread may overwrite the place its handle was stored in; a joinable
// thread is waited for and gives back its result. The program's own path comes whole or not at all.
#include "sys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {

struct slot {
    sys_handle handle = 0;
    std::atomic<int> done{0};
};

int clear_own_handle(void *arg) {
    auto *s = (slot *)arg;
    s->handle = SYS_NO_HANDLE; // a thread that gives up marks itself gone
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
    // At least one pass, however late the thread gets to run on a loaded machine.
    do {
        s->passes++;
        sys_sleep_ms(1);
    } while (!s->stop);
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

// The path starts the detached copy: a cut one could name another program.
TEST(SysOwnPath, GivesTheWholePathOrNothing) {
    char path[1024];
    int length = sys_own_path(path, (int)sizeof path);
    ASSERT_GT(length, 0);
    EXPECT_EQ((size_t)length, strlen(path));
    for (int size : {length, 1, 0}) {
        char small[1024];
        EXPECT_EQ(0, sys_own_path(small, size)) << size;
    }
    char exact[1024];
    EXPECT_EQ(length, sys_own_path(exact, length + 2));
    EXPECT_STREQ(path, exact);
}

} // namespace
