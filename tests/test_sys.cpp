// The thread layer's promise that a thread may overwrite the place its handle was stored in.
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
        while (!s.done) sys_sleep_ms(1);
        EXPECT_EQ(SYS_NO_HANDLE, s.handle) << "the creator overwrote the thread's own write, round " << i;
    }
}

} // namespace
