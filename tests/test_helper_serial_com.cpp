// The helper's serial port on Windows, on two COM ports joined back to back (under Wine: a
// pseudo-terminal pair mapped by tools/wine-com-pair; names in TARVIK_TEST_COM_A and _B, else the
// tests are skipped). The far port plays the board.
#include "received_blocks.h"
#include "serial.h"
#include "serial_port.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

using test_support::capture;
using test_support::clear_blocks;
using test_support::collect_block;
using test_support::wait_for_text;

namespace {

class HelperSerialCom : public ::testing::Test {
  protected:
    void SetUp() override {
        const char *a = getenv("TARVIK_TEST_COM_A"), *b = getenv("TARVIK_TEST_COM_B");
        // Skipping returns from SetUp before the far port is opened, so board_ keeps its initial
        // SYS_NO_HANDLE when TearDown runs.
        if (!a || !b) GTEST_SKIP() << "no COM port pair given";
        port_ = a;
        // The far port runs at 115200, the same rate every test here passes to Serial::Open.
        serial_port_settings s = {115200, 1, 50, 2, 100, 10, 10};
        board_ = serial_port_open(b, &s);
        ASSERT_NE(SYS_NO_HANDLE, board_) << b;
        // Blocks left by an earlier test are dropped, so wait_for_text sees only what this test's
        // board sends.
        clear_blocks();
    }
    void TearDown() override { serial_port_close(board_); }

    // What the board's side read within 5 s, up to the expected length.
    std::string board_reads(size_t expected) {
        std::string got;
        uint64_t until = sys_now_ms() + 5000;
        char buffer[512];
        // Each read asks only for the bytes still missing, so the result never grows past the
        // expected length; reads that return nothing are retried until the 5 s run out, and a
        // short string is returned then.
        while (got.size() < expected && sys_now_ms() < until) {
            int n = serial_port_read(board_, buffer, (int)(expected - got.size()));
            if (n > 0) got.append(buffer, (size_t)n);
        }
        return got;
    }

    std::string port_;
    sys_handle board_ = SYS_NO_HANDLE;
};

} // namespace

TEST_F(HelperSerialCom, OpensWithTwoStopBitsAndTheHelpersTimeOuts) {
    capture out(1);
    Serial serial;
    int opened = serial.Open(port_.c_str(), 115200);
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS t = {};
    // The port's state and time-outs are read and Close runs before any ASSERT, so a failing check
    // cannot return early and leave the port and its reader running.
    bool got_state = opened && GetCommState((HANDLE)serial.handle, &dcb);
    bool got_timeouts = opened && GetCommTimeouts((HANDLE)serial.handle, &t);
    int handle = (int)serial.handle;
    serial.Close();
    std::string text = out.text();
    ASSERT_EQ(1, opened) << text;
    ASSERT_TRUE(got_state);
    EXPECT_EQ(115200u, dcb.BaudRate);
    EXPECT_EQ(8, dcb.ByteSize);
    EXPECT_EQ(NOPARITY, dcb.Parity);
    EXPECT_EQ(TWOSTOPBITS, dcb.StopBits);
    ASSERT_TRUE(got_timeouts);
    EXPECT_EQ(200u, t.ReadIntervalTimeout);
    EXPECT_EQ(0u, t.ReadTotalTimeoutMultiplier);
    EXPECT_EQ(100u, t.ReadTotalTimeoutConstant);
    EXPECT_EQ(100u, t.WriteTotalTimeoutMultiplier);
    EXPECT_EQ(200u, t.WriteTotalTimeoutConstant);
    EXPECT_NE(std::string::npos, text.find("Serial::Open(): \\\\.\\" + port_ +
                                           " opened sexyfully handle=" + std::to_string(handle) + ".\n"))
        << text;
    // Even with no callback set, the reader thread starts and Close waits for it to log its end.
    EXPECT_NE(std::string::npos, text.find("Serial::ReadingThread(): Finished\n")) << text;
}

TEST_F(HelperSerialCom, ReadsBlocksWritesFramesAndStopsItsReaderOnClose) {
    capture out(1);
    Serial serial;
    serial.SetCallback(collect_block);
    ASSERT_EQ(1, serial.Open(port_.c_str(), 115200));
    // The board side sends one whole block; the reader hands it to collect_block.
    ASSERT_EQ(6, serial_port_write(board_, "{8012}", 6));
    std::string got = wait_for_text("{8012}");
    // 4 bytes of header, 128 segment bytes and the closing brace make 133 bytes, the count Write
    // must return.
    std::string frame = "{7SG" + std::string(128, '8') + "}";
    int written = serial.Write(frame.data(), (int)frame.size());
    std::string board_got = board_reads(frame.size());
    int closed = serial.Close();
    std::string text = out.text();
    EXPECT_EQ("{8012}", got);
    EXPECT_EQ(133, written);
    EXPECT_EQ(frame, board_got);
    EXPECT_EQ(1, closed);
    EXPECT_EQ(SYS_NO_HANDLE, serial.readerThread);
    EXPECT_NE(std::string::npos, text.find("Serial::ReadingThread(): Finished\n")) << text;
}

TEST(HelperSerialComMissing, AMissingPortIsReportedWithItsDevicePath) {
    capture out(1);
    Serial serial;
    // No such COM port is expected to exist, so Open returns 0 and logs the full device path.
    int opened = serial.Open("COM987", 115200);
    std::string text = out.text();
    EXPECT_EQ(0, opened);
    EXPECT_EQ(SYS_NO_HANDLE, serial.handle);
    EXPECT_EQ("Serial::Open(): \\\\.\\COM987 could not be opened.\n", text);
}
