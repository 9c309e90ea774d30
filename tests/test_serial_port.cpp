// The platform serial port on a pseudo-terminal under settings other than the hub's: two stop bits and
// a read that ends at a pause after bytes or at its total time-out.
#include "serial_port.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

// As a helper-style port: a read ends 200 ms after the last byte, or 100 ms after it began.
const serial_port_settings two_stop_bits = {9600, 2, 200, 0, 100, 100, 200};

class PlatformPort : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, openpty(&board_, &slave_, nullptr, nullptr, nullptr));
        path_ = ttyname(slave_);
    }
    void TearDown() override {
        serial_port_close(port_);
        close(slave_);
        close(board_);
    }
    int board_ = -1, slave_ = -1;
    sys_handle port_ = SYS_NO_HANDLE;
    std::string path_;
};

TEST_F(PlatformPort, OpensWithTwoStopBitsAndKeepsItsOwnTimeOuts) {
    port_ = serial_port_open(path_.c_str(), &two_stop_bits);
    ASSERT_NE(SYS_NO_HANDLE, port_);
    struct termios t;
    ASSERT_EQ(0, tcgetattr((int)port_, &t));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_EQ(B9600, cfgetospeed(&t));

    char buffer[1000];
    uint64_t start = sys_now_ms();
    EXPECT_EQ(0, serial_port_read(port_, buffer, sizeof buffer));
    uint64_t waited = sys_now_ms() - start;
    EXPECT_GE(waited, 100u);
    EXPECT_LT(waited, 1000u) << "a read with nothing must end at its total time-out, not wait for bytes";

    ASSERT_EQ(5, write(board_, "{DET}", 5));
    EXPECT_EQ(5, serial_port_read(port_, buffer, sizeof buffer));
    EXPECT_EQ(6, serial_port_write(port_, "!{F05}", 6));
}

TEST_F(PlatformPort, RefusesWhatItCannotSetAndHasNoModemLinesOnAPseudoTerminal) {
    for (int stop_bits : {0, 3}) {
        serial_port_settings s = two_stop_bits;
        s.stop_bits = stop_bits;
        EXPECT_EQ(SYS_NO_HANDLE, serial_port_open(path_.c_str(), &s)) << stop_bits;
    }
    port_ = serial_port_open(path_.c_str(), &two_stop_bits);
    ASSERT_NE(SYS_NO_HANDLE, port_);
    EXPECT_FALSE(serial_port_has_modem_lines(port_));
    EXPECT_EQ(0, serial_port_set_dtr(port_, true));
}

TEST_F(PlatformPort, AReadOnAHungUpPortFailsAtOnce) {
    port_ = serial_port_open(path_.c_str(), &two_stop_bits);
    ASSERT_NE(SYS_NO_HANDLE, port_);
    close(board_);
    board_ = -1;
    char buffer[16];
    EXPECT_EQ(-1, serial_port_read(port_, buffer, sizeof buffer));
}

// As a COM port on Windows, a port is one program's at a time: two hubs in one directory must not both
// read a board and split its events. A second open fails, by any name of the port, until the first
// handle is closed.
TEST_F(PlatformPort, IsOpenedOnlyOnceAtATime) {
    port_ = serial_port_open(path_.c_str(), &two_stop_bits);
    ASSERT_NE(SYS_NO_HANDLE, port_);
    char link[] = "/tmp/tarvik-port-link-XXXXXX";
    int made = mkstemp(link);
    ASSERT_NE(-1, made);
    close(made);
    unlink(link);
    ASSERT_EQ(0, symlink(path_.c_str(), link));
    for (const char *name : {path_.c_str(), (const char *)link}) {
        sys_handle second = serial_port_open(name, &two_stop_bits);
        EXPECT_EQ(SYS_NO_HANDLE, second) << name;
        serial_port_close(second);
    }
    serial_port_close(port_);
    port_ = serial_port_open(link, &two_stop_bits);
    EXPECT_NE(SYS_NO_HANDLE, port_) << "a closed port must open again";
    unlink(link);
}

TEST(SerialPort, ReadsAndWritesWithoutAPortFail) {
    char buffer[4];
    EXPECT_EQ(-1, serial_port_read(SYS_NO_HANDLE, buffer, sizeof buffer));
    EXPECT_EQ(-1, serial_port_write(SYS_NO_HANDLE, "x", 1));
    serial_port_close(SYS_NO_HANDLE);
}

TEST(SerialPortDevicePath, JoinsOrRefusesWhatDoesNotFit) {
    char path[12];
    EXPECT_TRUE(serial_port_device_path(path, sizeof path, "/dev/", "ttyS0"));
    EXPECT_STREQ("/dev/ttyS0", path);
    EXPECT_TRUE(serial_port_device_path(path, sizeof path, "/dev/", "ttyACM"));
    EXPECT_FALSE(serial_port_device_path(path, sizeof path, "/dev/", "ttyACM0"));
}

} // namespace
