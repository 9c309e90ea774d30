// The board emulator, as later tests of the hub rely on it: detection answers, frames arriving
// byte-exact, the host's 7SG and LED frames taken apart and shown, and a board that vanishes and
// comes back at the same name. The host side here is a plain descriptor on the emulated port.
#include "board_emu.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using std::string;

// The hub's end of the line.
class host_port {
  public:
    // O_NOCTTY keeps the emulated port from becoming the test process's controlling terminal.
    explicit host_port(const string &path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        if (fd_ < 0) return;
        struct termios t;
        if (tcgetattr(fd_, &t) == 0) {
            // Raw mode, so bytes pass as they are: no echo back to the emulator, no line buffering
            // and no translation of line ends or control bytes such as the NUL sent later.
            cfmakeraw(&t);
            tcsetattr(fd_, TCSANOW, &t);
        }
    }
    // Takes the descriptor over: the destructor closes it.
    explicit host_port(int fd) : fd_(fd) {}
    ~host_port() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    ssize_t put(const string &bytes) { return write(fd_, bytes.data(), bytes.size()); }
    // Bytes until there are n of them or the time is up.
    string get(size_t n, int timeout_ms = 5000) {
        string got;
        auto until = steady_clock::now() + milliseconds(timeout_ms);
        while (got.size() < n) {
            auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
            if (left <= 0) break;
            struct pollfd p = {fd_, POLLIN, 0};
            // A poll that timed out or failed goes round again, and the loop ends once no time is
            // left.
            if (poll(&p, 1, (int)left) <= 0) continue;
            char buf[512];
            // Reads at most what is still wanted, so bytes past n stay in the port for the next
            // get.
            ssize_t r = read(fd_, buf, std::min(sizeof buf, n - got.size()));
            // End of file or an error ends the wait with what came so far.
            if (r <= 0) break;
            got.append(buf, (size_t)r);
        }
        return got;
    }

  private:
    int fd_;
};

class BoardEmu : public ::testing::Test {
  protected:
    // Each test gets its own scratch directory, so the port's name never collides with another
    // test's.
    string link() const { return (dir_.path() / "COM5").string(); }
    test_support::scratch_dir dir_;
};

TEST_F(BoardEmu, AnswersDetectionAsConfigured) {
    // Expected answers carry the id as two hex digits: 5 gives "!{F05}", 0x1A gives "!{F1A}"; a
    // set answer is sent as given.
    struct {
        const char *name;
        int id;
        const char *answer; // replaces the standard answer when set
        int delay_ms;
        string expected;
    } cases[] = {
        {"id 5", 5, nullptr, 0, "!{F05}"},
        {"id above 7", 0x1A, nullptr, 0, "!{F1A}"},
        {"answer without !{F", 5, "{F05}", 0, "{F05}"},
        {"late answer", 3, nullptr, 300, "!{F03}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new emulator and host line per case, both gone at the end of the iteration, so one
        // case's bytes never reach the next.
        board_emu emu(c.id);
        if (c.answer) emu.set_det_answer(c.answer);
        emu.set_det_delay_ms(c.delay_ms);
        ASSERT_TRUE(emu.open(link())) << emu.last_error();
        EXPECT_EQ(link(), emu.port_name());
        host_port host(link());
        ASSERT_TRUE(host.ok()) << strerror(errno);
        // The request may come in pieces, as any serial read gives it.
        auto sent = steady_clock::now();
        ASSERT_EQ(2, host.put("{D"));
        ASSERT_EQ(3, host.put("ET}"));
        EXPECT_EQ(c.expected, host.get(c.expected.size()));
        // Measured from before the first piece, so the answer came at least delay_ms after the
        // request began.
        EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - sent).count(), c.delay_ms);
        EXPECT_TRUE(emu.wait_for(board_frame_kind::det, nullptr, 5000));
        EXPECT_EQ(1u, emu.count(board_frame_kind::det));
    }
}

TEST_F(BoardEmu, SilentBoardAnswersNothing) {
    board_emu emu;
    emu.set_det_answer("");
    ASSERT_TRUE(emu.open(link())) << emu.last_error();
    host_port host(link());
    ASSERT_EQ(5, host.put("{DET}"));
    ASSERT_TRUE(emu.wait_for(board_frame_kind::det, nullptr, 5000));
    // An answer would have been written before the request was recorded, so it would come first.
    ASSERT_TRUE(emu.send_raw("X"));
    EXPECT_EQ("X", host.get(1));
}

TEST_F(BoardEmu, ChatteringBoardKeepsTalking) {
    board_emu emu;
    ASSERT_TRUE(emu.open(link())) << emu.last_error();
    host_port host(link());
    // Three repeats read in one go show the board sends without being asked; the host wrote
    // nothing.
    emu.set_chatter("hello", 10);
    EXPECT_EQ("hellohellohello", host.get(15));
}

TEST_F(BoardEmu, AttachesToAGivenPort) {
    int master = -1, slave = -1;
    char name[128];
    ASSERT_EQ(0, openpty(&master, &slave, name, nullptr, nullptr));
    // The host owns the pty's master end; the emulator attaches to the slave by its name.
    host_port host(master);
    board_emu emu(7);
    ASSERT_TRUE(emu.attach(name)) << emu.last_error();
    close(slave); // the emulator holds its own
    ASSERT_EQ(5, host.put("{DET}"));
    EXPECT_EQ("!{F07}", host.get(6));
}

TEST_F(BoardEmu, SendsFramesByteExact) {
    board_emu emu;
    ASSERT_TRUE(emu.open(link())) << emu.last_error();
    host_port host(link());
    struct {
        bool (*send)(board_emu &);
        string bytes;
    } cases[] = {
        {[](board_emu &e) { return e.press(18); }, "{8012}"},
        {[](board_emu &e) { return e.release(18); }, "{4012}"},
        {[](board_emu &e) { return e.press(0x12, 3); }, "{812}"},
        {[](board_emu &e) { return e.step(2, 0x7FF); }, "{27FF}"},
        {[](board_emu &e) { return e.send_event(1, 2, 100, 7); }, "{1020064}"},
        {[](board_emu &e) { return e.send_value(8, 0x12, 100); }, "{80120064}"},
        {[](board_emu &e) { return e.send_value(0xA, 0x1005, 0x1ABCD); }, "{A005ABCD}"}, // fields cut
        {[](board_emu &e) { return e.bang(); }, "!"},
        {[](board_emu &e) { return e.send_frame("AX12"); }, "{AX12}"},
        {[](board_emu &e) { return e.send_raw(string("}\0\xff{", 4)); }, string("}\0\xff{", 4)},
    };
    // All frames are sent before any is read, so the host sees them back to back and any extra or
    // missing byte shifts the comparison.
    string all;
    for (auto &c : cases) {
        EXPECT_TRUE(c.send(emu)) << c.bytes;
        all += c.bytes;
    }
    EXPECT_EQ(all, host.get(all.size()));
    // Some field combinations give no frame: event_text returns empty and send_event refuses,
    // reporting false.
    EXPECT_EQ("", board_emu::event_text(8, 1, 0, 5));
    EXPECT_FALSE(emu.send_event(8, 1, 0, 9));
}

TEST_F(BoardEmu, RecordsAndShowsTheHostsOutputFrames) {
    board_emu emu;
    std::mutex seen_mu;
    std::vector<board_frame_kind> seen;
    emu.on_frame([&](const board_frame &f) {
        std::lock_guard<std::mutex> lock(seen_mu);
        seen.push_back(f.kind);
    });
    ASSERT_TRUE(emu.open(link())) << emu.last_error();
    host_port host(link());

    // 128 characters: sixteen display units of eight, so unit 0 is the first eight and unit 15 the
    // last.
    string seg(128, ' ');
    seg.replace(0, 8, "  123   ");
    seg.replace(8, 8, "-5      ");
    seg.replace(120, 8, "ABCDEF01");
    string leds(64, ' ');
    leds[0] = '0';
    leds[1] = '1';
    leds[63] = '1';
    string seg_frame = "{7SG" + seg + "}", led_frame = "{LED" + leds + "}";
    // 4 bytes of "{7SG", 128 of payload and the closing brace make 133; the LED frame is 4 + 64 +
    // 1 = 69.
    ASSERT_EQ(133u, seg_frame.size());
    ASSERT_EQ(69u, led_frame.size());
    auto before = steady_clock::now();
    // Split where a slow line would split it; the other frame kind and a NUL come in between.
    ASSERT_EQ(60, host.put(seg_frame.substr(0, 60)));
    ASSERT_EQ(73, host.put(seg_frame.substr(60)));
    // The LED frame plus one NUL that belongs to no frame: 69 + 1 = 70 bytes.
    ASSERT_EQ(70, host.put(led_frame + string(1, '\0')));
    ASSERT_EQ(5, host.put("{XYZ}"));

    // "{XYZ}" came last, so once it is recorded as the other kind both earlier frames are there
    // too.
    auto other = emu.wait_for(board_frame_kind::other, nullptr, 5000);
    ASSERT_TRUE(other);
    EXPECT_EQ("XYZ", other->text);
    auto s = emu.latest(board_frame_kind::seg7);
    auto l = emu.latest(board_frame_kind::led);
    ASSERT_TRUE(s && l);
    EXPECT_EQ(seg, s->payload);
    EXPECT_EQ("7SG" + seg, s->text);
    EXPECT_GE(s->at, before);
    EXPECT_LE(s->at, l->at);
    EXPECT_EQ(leds, l->payload);
    // The NUL between frames is kept apart as stray, while received() holds every byte as it came.
    EXPECT_EQ(string(1, '\0'), emu.stray());
    EXPECT_EQ(seg_frame + led_frame + string(1, '\0') + "{XYZ}", emu.received());

    EXPECT_EQ("  123   ", board_emu::seg7_unit(seg, 0));
    EXPECT_EQ("ABCDEF01", board_emu::seg7_unit(seg, 15));
    EXPECT_EQ("", board_emu::seg7_unit(seg, 16));
    string dots(8, '.');
    // The display shows each blank as '.', units separated by single spaces: "  123   " becomes
    // "..123...".
    EXPECT_EQ("..123... -5...... " + dots + " " + dots + " " + dots + " " + dots + " " + dots + " " + dots +
                  " " + dots + " " + dots + " " + dots + " " + dots + " " + dots + " " + dots + " " + dots +
                  " ABCDEF01",
              board_emu::show_7seg(seg));
    EXPECT_EQ("01...... " + dots + " " + dots + " " + dots + " " + dots + " " + dots + " " + dots +
                  " .......1",
              board_emu::show_leds(leds));
    // '0' reads as 0, '1' as 1, a blank as -1, and index 64 is past the 64 LEDs, also -1.
    EXPECT_EQ(0, board_emu::led(leds, 0));
    EXPECT_EQ(1, board_emu::led(leds, 1));
    EXPECT_EQ(-1, board_emu::led(leds, 2));
    EXPECT_EQ(1, board_emu::led(leds, 63));
    EXPECT_EQ(-1, board_emu::led(leds, 64));

    // A wait that starts now skips the frames already there and takes the one that satisfies it.
    uint64_t since = emu.next_seq();
    string changed = seg;
    changed.replace(16, 8, "12345678");
    // First an unchanged frame with sequence number since, which fails the predicate, then the
    // changed one at since + 1.
    ASSERT_EQ(133, host.put("{7SG" + seg + "}"));
    ASSERT_EQ(133, host.put("{7SG" + changed + "}"));
    auto hit = emu.wait_for(
        board_frame_kind::seg7,
        [](const board_frame &f) { return board_emu::seg7_unit(f.payload, 2) == "12345678"; }, 5000, since);
    ASSERT_TRUE(hit);
    EXPECT_EQ(since + 1, hit->seq);
    // No LED frame came after since, and a zero timeout returns at once.
    EXPECT_FALSE(emu.wait_for(board_frame_kind::led, nullptr, 0, since));
    EXPECT_EQ(3u, emu.count(board_frame_kind::seg7));
    EXPECT_EQ(1u, emu.count(board_frame_kind::led));

    // The callback is removed first, so nothing is added while the list is compared.
    emu.on_frame(nullptr);
    std::lock_guard<std::mutex> lock(seen_mu);
    EXPECT_EQ(
        (std::vector<board_frame_kind>{board_frame_kind::seg7, board_frame_kind::led, board_frame_kind::other,
                                       board_frame_kind::seg7, board_frame_kind::seg7}),
        seen);
}

TEST_F(BoardEmu, VanishesAndReappearsAtTheSameName) {
    board_emu emu;
    ASSERT_TRUE(emu.open(link())) << emu.last_error();
    host_port old_host(link());
    ASSERT_TRUE(old_host.ok());
    ASSERT_EQ(5, old_host.put("{DET}"));
    ASSERT_EQ("!{F05}", old_host.get(6));

    emu.vanish();
    EXPECT_FALSE(emu.is_open());
    // The old host's line fails with EIO once the board is gone, and the name no longer opens.
    EXPECT_EQ(-1, old_host.put("{LED0}"));
    EXPECT_EQ(EIO, errno);
    EXPECT_FALSE(host_port(link()).ok());
    EXPECT_FALSE(emu.bang());

    ASSERT_TRUE(emu.reappear()) << emu.last_error();
    EXPECT_TRUE(emu.is_open());
    EXPECT_EQ(-1, old_host.put("{LED0}")) << "the old handle stays dead";
    // A line opened after reappear reaches the board again at the same name and gets the standard
    // answer.
    host_port host(link());
    ASSERT_TRUE(host.ok()) << strerror(errno);
    ASSERT_EQ(5, host.put("{DET}"));
    EXPECT_EQ("!{F05}", host.get(6));
    ASSERT_EQ(6, host.put("{LED1}"));
    EXPECT_TRUE(emu.wait_for(
        board_frame_kind::led, [](const board_frame &f) { return f.payload == "1"; }, 5000));
}

} // namespace
