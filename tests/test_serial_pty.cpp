// The POSIX port layer over a pseudo-terminal pair: the test holds the far side, where a board would be.
#include "serial.h"
#include "sys.h"
#include "open_descriptors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

using test_support::open_descriptors;

namespace {

// F_GETFD fails with -1 on a descriptor number that is not open, which is how a released handle
// shows.
bool descriptor_open(sys_handle h) {
    return fcntl((int)h, F_GETFD) != -1;
}

// Each test gets a new pseudo-terminal pair: board_ is the master, where the test reads and writes
// as the board, and slave_ stays open here so tcgetattr can read the settings the port put on the
// line.
class PtyPort : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, openpty(&board_, &slave_, nullptr, nullptr, nullptr));
        path_ = ttyname(slave_);
        // Starting without a handle makes TearDown's serial_close harmless for tests that never
        // open; a close with nothing open is accepted, as CloseReleasesTheHandle shows.
        worker_.serial_handle = SYS_NO_HANDLE;
    }
    void TearDown() override {
        // The port closes first, then the slave, then the board end unless a test already closed
        // it and set board_ to -1.
        serial_close(&worker_);
        close(slave_);
        if (board_ != -1) close(board_);
    }
    // What the board side received within a second, up to the expected length.
    std::string board_reads(size_t expected) {
        // Stops at the expected length or after a second, whichever comes first; a shorter result
        // means fewer bytes came.
        std::string got;
        uint64_t until = sys_now_ms() + 1000;
        while (got.size() < expected && sys_now_ms() < until) {
            struct pollfd p = {board_, POLLIN, 0};
            // Each poll waits at most 50 ms so the deadline is rechecked; a timeout or error just
            // loops.
            if (poll(&p, 1, 50) <= 0) continue;
            char buffer[256];
            ssize_t n = read(board_, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, (size_t)n);
        }
        return got;
    }
    void board_writes(const std::string &bytes) {
        ASSERT_EQ((ssize_t)bytes.size(), write(board_, bytes.data(), bytes.size()));
    }
    // The buffer holds 4096 bytes, so size must stay at or below that; the result is taken as the
    // byte count read.
    std::string port_reads(int size) {
        char buffer[4096];
        int n = serial_read(&worker_, buffer, size);
        return std::string(buffer, (size_t)n);
    }

    int board_ = -1, slave_ = -1;
    std::string path_;
    serial_worker worker_{};
};

// The line settings are read through the slave after the port opened it: 115200 both ways, 8 data
// bits, no parity, one stop bit, no RTS/CTS, no XON/XOFF, no canonical input, echo or signals, and
// no output processing.
TEST_F(PtyPort, OpensRaw8N1WithoutFlowControlThoughAPtyHasNoDtr) {
    ASSERT_EQ(1, serial_open(&worker_, path_.c_str(), SERIAL_BAUD));
    ASSERT_NE(SYS_NO_HANDLE, worker_.serial_handle);
    struct termios t;
    ASSERT_EQ(0, tcgetattr(slave_, &t));
    EXPECT_EQ(B115200, cfgetospeed(&t));
    EXPECT_EQ(B115200, cfgetispeed(&t));
    EXPECT_EQ((tcflag_t)CS8, t.c_cflag & CSIZE);
    EXPECT_EQ(0u, t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_EQ(0u, t.c_iflag & (IXON | IXOFF));
    EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_EQ(0u, t.c_oflag & OPOST);
}

TEST_F(PtyPort, ANameWithoutSlashIsADeviceUnderDev) {
    // ttyname gives a name such as "/dev/pts/3", so skipping 5 characters passes "pts/3", which
    // serial_open must look up under /dev.
    ASSERT_EQ(0u, path_.find("/dev/"));
    ASSERT_EQ(1, serial_open(&worker_, path_.c_str() + 5, SERIAL_BAUD)) << path_;
    ASSERT_EQ(5, serial_write(&worker_, "{DET}", 5));
    EXPECT_EQ("{DET}", board_reads(5));
}

TEST_F(PtyPort, NamesAreFoundIgnoringCaseAsWindowsFindsThem) {
    // The configuration upper-cases every value: a configured path arrives in capitals.
    test_support::scratch_dir dir;
    // The whole path is upper-cased, scratch directory included, so each part of it must be
    // matched ignoring case.
    std::string link = (dir.path() / "ttyBoard").string();
    ASSERT_EQ(0, symlink(path_.c_str(), link.c_str()));
    std::string upper = link;
    for (char &c : upper)
        c = (char)toupper((unsigned char)c);
    ASSERT_EQ(1, serial_open(&worker_, upper.c_str(), SERIAL_BAUD)) << upper;
    ASSERT_EQ(5, serial_write(&worker_, "{DET}", 5));
    EXPECT_EQ("{DET}", board_reads(5));
    // Closed first so the failing open below starts from a worker without a handle.
    serial_close(&worker_);
    // The added "X" makes a name that matches nothing even ignoring case, so the open gives 0.
    EXPECT_EQ(0, serial_open(&worker_, (upper + "X").c_str(), SERIAL_BAUD));
}

TEST_F(PtyPort, BytesTravelBothWays) {
    ASSERT_EQ(1, serial_open(&worker_, path_.c_str(), SERIAL_BAUD));
    // 133 bytes: "{7SG", 128 blanks and "}", all in one write.
    std::string frame = "{7SG" + std::string(128, ' ') + "}";
    EXPECT_EQ((int)frame.size(), serial_write(&worker_, frame.data(), (int)frame.size()));
    EXPECT_EQ(frame, board_reads(frame.size()));
    board_writes("!{F05}");
    // Asked for 200 bytes, the read gives back the 6 that came, ending at the gap after them.
    EXPECT_EQ("!{F05}", port_reads(200));
    board_writes("{8012}");
    // The 6 bytes of "{8012}" are taken as 1, then 3, then the 2 left: a read never gives more
    // than asked.
    EXPECT_EQ("{", port_reads(1));
    EXPECT_EQ("801", port_reads(3));
    EXPECT_EQ("2}", port_reads(200));
}

TEST_F(PtyPort, AReadWithNothingToReadWaitsOutItsTotalTimeOut) {
    ASSERT_EQ(1, serial_open(&worker_, path_.c_str(), SERIAL_BAUD));
    for (int size : {1, 200}) {
        uint64_t start = sys_now_ms();
        EXPECT_EQ("", port_reads(size));
        // An empty read must last at least 2 ms per byte asked plus 100 ms: 102 ms for 1 byte, 500
        // ms for 200; 2 ms are allowed for clock rounding.
        EXPECT_GE(sys_now_ms() - start, (uint64_t)(2 * size + 100) - 2) << size; // clocks tick in ms
    }
}

TEST_F(PtyPort, AReadEndsAtTheFirstGapAfterAByte) {
    ASSERT_EQ(1, serial_open(&worker_, path_.c_str(), SERIAL_BAUD));
    board_writes("ab");
    // Sent long after the 50 ms gap but well within the 2100 ms a 1000-byte read may take in all.
    std::thread later([this] {
        sys_sleep_ms(1000);
        board_writes("cd");
    });
    // Returns "ab" after the gap that follows it, long before "cd" is sent at 1000 ms.
    std::string first = port_reads(1000);
    later.join();
    EXPECT_EQ("ab", first);
    EXPECT_EQ("cd", port_reads(1000));
}

TEST_F(PtyPort, AWriteThatCannotGoOutGivesZero) {
    ASSERT_EQ(1, serial_open(&worker_, path_.c_str(), SERIAL_BAUD));
    // Nobody reads the board side: fill what the pseudo-terminal buffers. The kernel moves bytes on
    // between its buffers a little later, so fill until a pause frees no more room.
    char block[4096];
    memset(block, 'x', sizeof block);
    int fd = (int)worker_.serial_handle;
    // The port's descriptor is written directly; each sweep tries blocks of 4096, 2048 and so on
    // down to 1 until each fails, and sweeps repeat 200 ms apart until one writes nothing.
    for (bool filled = false; !filled; sys_sleep_ms(200)) {
        filled = true;
        for (size_t size = sizeof block; size > 0; size /= 2)
            while (write(fd, block, size) > 0)
                filled = false;
        // The port is non-blocking: a full buffer makes the write fail with EAGAIN rather than
        // wait.
        ASSERT_EQ(EAGAIN, errno);
    }
    // A write with no room gives 0 rather than blocking.
    EXPECT_EQ(0, serial_write(&worker_, "{DET}", 5));
    // Once the board reads again, writes go through.
    while (board_reads(1).size() > 0) {
    }
    // The board side has been drained: board_reads came back empty after a second with nothing
    // left.
    EXPECT_EQ(5, serial_write(&worker_, "{DET}", 5));
}

TEST_F(PtyPort, AReadOfAHungUpPortFailsWithoutSpinning) {
    ASSERT_EQ(1, serial_open(&worker_, path_.c_str(), SERIAL_BAUD));
    // Closing the master hangs up the slave the port holds.
    close(board_);
    board_ = -1;
    uint64_t start = sys_now_ms();
    EXPECT_EQ("", port_reads(1));
    // The hung-up read still takes its wait rather than returning at once.
    EXPECT_GE(sys_now_ms() - start, 100u);
}

TEST_F(PtyPort, CloseReleasesTheHandle) {
    ASSERT_EQ(1, serial_open(&worker_, path_.c_str(), SERIAL_BAUD));
    sys_handle h = worker_.serial_handle;
    serial_close(&worker_);
    EXPECT_EQ(SYS_NO_HANDLE, worker_.serial_handle);
    EXPECT_FALSE(descriptor_open(h));
    // A second close on a worker without a handle is accepted.
    serial_close(&worker_); // nothing left to close
}

// Two separate pairs: one port opens only once at a time.
TEST_F(PtyPort, UnclaimedPortsAreClosedAndTakenOnesKept) {
    serial_worker a{}, b{};
    // Two ports: one port opens only once at a time.
    int other_board, other_slave;
    ASSERT_EQ(0, openpty(&other_board, &other_slave, nullptr, nullptr, nullptr));
    ASSERT_EQ(1, serial_open(&a, path_.c_str(), SERIAL_BAUD));
    ASSERT_EQ(1, serial_open(&b, ttyname(other_slave), SERIAL_BAUD));
    // Every table entry is cleared so only the two set below take part.
    for (port_entry &e : port_table) {
        e.name[0] = 0;
        e.handle = SYS_NO_HANDLE;
    }
    strcpy(port_table[0].name, "A");
    port_table[0].handle = a.serial_handle;
    strcpy(port_table[1].name, "B");
    port_table[1].handle = b.serial_handle;
    // Taking B claims its entry; A stays unclaimed.
    EXPECT_EQ(b.serial_handle, port_take_by_name("B"));
    // Closes the unclaimed A and clears its handle, and leaves the taken B open.
    port_close_unclaimed();
    EXPECT_FALSE(descriptor_open(a.serial_handle));
    EXPECT_TRUE(descriptor_open(b.serial_handle));
    EXPECT_EQ(SYS_NO_HANDLE, port_table[0].handle);
    // Names are cleared so later tests find an empty table; a's descriptor was closed by the
    // table, so only b is closed here.
    port_table[0].name[0] = 0;
    port_table[1].name[0] = 0;
    serial_close(&b);
    close(other_slave);
    close(other_board);
}

TEST(SerialOpen, APortThatRefusesTheLineSettingsIsClosedAgain) {
    test_support::scratch_dir dir;
    test_support::write_file("plain-file", "x");
    std::string plain = (dir.path() / "plain-file").string();
    int pty_board, pty_slave;
    ASSERT_EQ(0, openpty(&pty_board, &pty_slave, nullptr, nullptr, nullptr));
    std::string pty = ttyname(pty_slave);
    struct {
        std::string name;
        int baud;
    } cases[] = {{"/dev/null", SERIAL_BAUD}, {plain, SERIAL_BAUD}, {pty, 12345}};
    for (auto &c : cases) {
        int before = open_descriptors();
        serial_worker w{};
        EXPECT_EQ(0, serial_open(&w, c.name.c_str(), c.baud)) << c.name;
        EXPECT_EQ(SYS_NO_HANDLE, w.serial_handle) << c.name;
        // The same count of open descriptors before and after shows a refused open closed what it
        // opened.
        EXPECT_EQ(before, open_descriptors()) << c.name;
    }
    close(pty_board);
    close(pty_slave);
}

} // namespace
