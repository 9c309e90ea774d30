// The helper's serial port against an emulated board on a pseudo-terminal.
#include "board_emu.h"
#include "serial.h"
#include "received_blocks.h"
#include "open_descriptors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

using test_support::capture;
using test_support::clear_blocks;
using test_support::collect_block;
using test_support::open_descriptors;
using test_support::scratch_dir;
using test_support::wait_for_text;

namespace {

size_t count_of(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

class HelperSerial : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_blocks();
        link_ = (dir_.path() / "ttyBOARD").string();
        ASSERT_TRUE(board_.open(link_)) << board_.last_error();
    }

    scratch_dir dir_;
    std::string link_;
    board_emu board_;
};

} // namespace

TEST_F(HelperSerial, OpensWithItsLinesAndHandsReceivedBlocksToTheCallback) {
    capture out(1);
    Serial serial;
    serial.SetCallback(collect_block);
    ASSERT_EQ(1, serial.Open(link_.c_str(), 115200));
    int handle = (int)serial.handle;
    EXPECT_EQ(1, serial.isOpen.load());
    ASSERT_TRUE(board_.press(18));
    ASSERT_TRUE(board_.send_value(1, 2, 100, 7));
    std::string got = wait_for_text("{1020064}");
    int closed = serial.Close();
    std::string text = out.text();
    EXPECT_EQ("{8012}{1020064}", got);
    EXPECT_EQ(1, closed);
    EXPECT_NE(std::string::npos, text.find("Serial::Open(): " + link_ +
                                           " opened sexyfully handle=" + std::to_string(handle) + ".\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("Serial::Open(): RX thread has been created (")) << text;
    // A pseudo-terminal has no DTR line: the pulse is tried, refused, and the port works all the same.
    // The reader's lines may come between Open's own.
    size_t started = text.find("Serial::ReadingThread(): Started\n"), off = text.find("DTR off result: 0\n"),
           on = text.find("DTR on result: 0\n");
    EXPECT_TRUE(started < off && off < on && on != std::string::npos) << text;
    EXPECT_EQ(1u, count_of(text, "Serial::ReadingThread(): Finished\n")) << text;
}

TEST_F(HelperSerial, SetsEightDataBitsNoParityAndTwoStopBits) {
    Serial serial;
    ASSERT_EQ(1, serial.Open(link_.c_str(), 9600));
    int fd = open(link_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    struct termios t;
    ASSERT_EQ(0, tcgetattr(fd, &t));
    close(fd);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_EQ((tcflag_t)CS8, t.c_cflag & CSIZE);
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_EQ((speed_t)B9600, cfgetospeed(&t));
    EXPECT_EQ(9600, serial.baudRate);
}

TEST_F(HelperSerial, WithoutACallbackReceivedBytesAreReadAndDropped) {
    Serial serial;
    ASSERT_EQ(1, serial.Open(link_.c_str(), 115200));
    ASSERT_TRUE(board_.press(1));
    // The reader has taken the bytes once nothing waits on the port's input queue.
    int fd = open(link_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    int pending = -1;
    for (int i = 0; i < 500 && pending != 0; i++) {
        sys_sleep_ms(10);
        ioctl(fd, FIONREAD, &pending);
    }
    close(fd);
    ASSERT_EQ(0, pending);
    // ... and its read has ended, 100 ms after it began at the latest.
    sys_sleep_ms(300);
    serial.SetCallback(collect_block);
    ASSERT_TRUE(board_.press(2));
    EXPECT_EQ("{8002}", wait_for_text("{8002}"));
}

TEST_F(HelperSerial, CloseWhileTheReaderWaitsEndsTheReader) {
    capture out(1);
    Serial serial;
    serial.SetCallback(collect_block);
    ASSERT_EQ(1, serial.Open(link_.c_str(), 115200));
    ASSERT_TRUE(board_.press(3));
    ASSERT_EQ("{8003}", wait_for_text("{8003}"));
    // The reader waits for the next bytes now; Close returns once it has ended.
    EXPECT_EQ(1, serial.Close());
    EXPECT_EQ(0, serial.isOpen.load());
    EXPECT_EQ(SYS_NO_HANDLE, serial.readerThread);
    EXPECT_EQ(SYS_NO_HANDLE, serial.handle);
    std::string text = out.text();
    EXPECT_EQ(1u, count_of(text, "Serial::ReadingThread(): Finished\n")) << text;
    EXPECT_EQ(0, serial.Close()) << "nothing left to close";
}

TEST_F(HelperSerial, WritesAWholeFrame) {
    Serial serial;
    ASSERT_EQ(1, serial.Open(link_.c_str(), 115200));
    std::string frame = "{7SG" + std::string(128, ' ') + "}";
    frame[4] = '1';
    ASSERT_EQ(133u, frame.size());
    EXPECT_EQ(133, serial.Write(frame.data(), (int)frame.size()));
    EXPECT_TRUE(board_.wait_for(
        board_frame_kind::seg7, [](const board_frame &f) { return f.payload[0] == '1'; }, 5000));
    EXPECT_EQ(0, serial.Write("", 0));
    serial.Close();
    EXPECT_EQ(-1, serial.Write("{DET}", 5)) << "no port";
}

TEST_F(HelperSerial, AMissingPortIsReported) {
    capture out(1);
    Serial serial;
    EXPECT_EQ(0, serial.Open("ttyTarvikNoSuchPort", 115200));
    EXPECT_EQ(SYS_NO_HANDLE, serial.handle);
    EXPECT_EQ(SYS_NO_HANDLE, serial.readerThread);
    EXPECT_EQ(0, serial.isOpen.load());
    EXPECT_EQ("Serial::Open(): /dev/ttyTarvikNoSuchPort could not be opened.\n", out.text());
}

TEST_F(HelperSerial, APortThatRefusesItsSettingsIsNotLeftOpen) {
    int before = open_descriptors();
    capture out(1);
    Serial serial;
    // No such rate for a terminal: the port opens, the line settings are refused.
    int opened = serial.Open(link_.c_str(), 12345);
    std::string text = out.text();
    EXPECT_EQ(0, opened);
    EXPECT_EQ(SYS_NO_HANDLE, serial.handle);
    EXPECT_EQ(SYS_NO_HANDLE, serial.readerThread);
    EXPECT_EQ(before, open_descriptors());
    EXPECT_EQ("Serial::Open(): " + link_ + " could not be opened.\n", text);
}

TEST_F(HelperSerial, AReopenedPortIsTheNewReadersAlone) {
    capture out(1);
    Serial serial;
    serial.SetCallback(collect_block);
    ASSERT_EQ(1, serial.Open(link_.c_str(), 115200));
    // Unplugged: the reader's read fails, it marks the port closed and ends.
    board_.vanish();
    for (int i = 0; i < 500 && serial.isOpen.load(); i++)
        sys_sleep_ms(10);
    ASSERT_EQ(0, serial.isOpen.load());
    ASSERT_TRUE(board_.reappear());
    // Opened again without a Close: the old reader is waited for, the old port closed.
    ASSERT_EQ(1, serial.Open(link_.c_str(), 115200));
    ASSERT_TRUE(board_.press(4));
    EXPECT_EQ("{8004}", wait_for_text("{8004}"));
    EXPECT_EQ(1, serial.isOpen.load());
    serial.Close();
    std::string text = out.text();
    EXPECT_EQ(2u, count_of(text, "Serial::ReadingThread(): Started\n")) << text;
    EXPECT_EQ(2u, count_of(text, "Serial::ReadingThread(): Finished\n")) << text;
}

// A board that stops reading: the port's output queue fills, and a write call then times out having
// written nothing.
TEST(HelperSerialStalled, AWriteThatWritesNothingFails) {
    int board = -1, slave = -1;
    ASSERT_EQ(0, openpty(&board, &slave, nullptr, nullptr, nullptr));
    std::string path = ttyname(slave);
    struct termios t;
    ASSERT_EQ(0, tcgetattr(slave, &t));
    cfmakeraw(&t);
    ASSERT_EQ(0, tcsetattr(slave, TCSANOW, &t));
    Serial serial;
    ASSERT_EQ(1, serial.Open(path.c_str(), 115200));
    fcntl(slave, F_SETFL, O_NONBLOCK);
    // The pseudo-terminal moves written bytes on to the far side's buffer in the background: fill
    // until a pause frees no more room.
    char fill[256] = {0};
    for (bool wrote = true; wrote;) {
        wrote = false;
        while (write(slave, fill, sizeof fill) > 0)
            wrote = true;
        sys_sleep_ms(50);
    }
    EXPECT_EQ(-1, serial.Write("{DET}", 5));
    serial.Close();
    close(slave);
    close(board);
}
