// The Windows port layer on two COM ports joined back to back (under Wine: a pseudo-terminal pair
// mapped as two COM ports by tools/wine-com-pair). The port names come from TARVIK_TEST_COM_A and
// TARVIK_TEST_COM_B; without them the tests are skipped.
#include "serial.h"
#include "sys.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

class ComPair : public ::testing::Test {
  protected:
    void SetUp() override {
        const char *a = getenv("TARVIK_TEST_COM_A"), *b = getenv("TARVIK_TEST_COM_B");
        if (!a || !b) GTEST_SKIP() << "no COM port pair given";
        ASSERT_EQ(1, serial_open(&hub_, a, SERIAL_BAUD)) << a;
        ASSERT_EQ(1, serial_open(&board_, b, SERIAL_BAUD)) << b;
    }
    void TearDown() override {
        serial_close(&hub_);
        serial_close(&board_);
    }
    static std::string reads(serial_worker *w, int size) {
        char buffer[1024];
        int n = serial_read(w, buffer, size);
        return std::string(buffer, (size_t)(n > 0 ? n : 0));
    }
    // Everything that arrives within a second, up to the expected length.
    static std::string reads_all(serial_worker *w, size_t expected) {
        std::string got;
        uint64_t until = sys_now_ms() + 1000;
        while (got.size() < expected && sys_now_ms() < until)
            got += reads(w, (int)(expected - got.size()));
        return got;
    }
    serial_worker hub_{}, board_{};
};

TEST_F(ComPair, BytesTravelBothWays) {
    ASSERT_EQ(5, serial_write(&hub_, "{DET}", 5));
    EXPECT_EQ("{DET}", reads_all(&board_, 5));
    ASSERT_EQ(6, serial_write(&board_, "!{F05}", 6));
    EXPECT_EQ("!{F05}", reads_all(&hub_, 6));
}

TEST_F(ComPair, AReadWithNothingToReadGivesZero) {
    uint64_t start = sys_now_ms();
    EXPECT_EQ("", reads(&hub_, 1));
    // A 102 ms total time-out, which Wine serves on its own timer: well above nothing, not exact.
    EXPECT_GE(sys_now_ms() - start, 50u);
}

TEST_F(ComPair, CloseReleasesThePort) {
    serial_close(&hub_);
    EXPECT_EQ(SYS_NO_HANDLE, hub_.serial_handle);
    EXPECT_EQ(1, serial_open(&hub_, getenv("TARVIK_TEST_COM_A"), SERIAL_BAUD));
}

// NUL opens as a device but is no port: GetCommState refuses it.
TEST(SerialOpen, ADeviceThatIsNoPortIsClosedAgain) {
    DWORD before = 0, after = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &before));
    serial_worker w{};
    EXPECT_EQ(0, serial_open(&w, "NUL", SERIAL_BAUD));
    EXPECT_EQ(SYS_NO_HANDLE, w.serial_handle);
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &after));
    EXPECT_EQ(before, after);
}

} // namespace
