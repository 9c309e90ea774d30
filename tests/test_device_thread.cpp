// Device threads against emulated boards on pseudo-terminals: events reaching the queue, output frames
// only while the simulator link is up and in turn, device 7 answering only "!", a board that vanishes
// and comes back at the same name, and eight threads building frames while the configuration is
// reloaded and the output values rewritten.
#include "board_emu.h"
#include "config.h"
#include "device.h"
#include "event_queue.h"
#include "log.h"
#include "out_values.h"
#include "serial.h"
#include "sim_link.h"
#include "sys.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using test_support::read_text;
using test_support::scratch_dir;
using test_support::write_file;

namespace {

const int wait_ms = 15000;

bool wait_until(const std::function<bool()> &done, int timeout_ms = wait_ms) {
    uint64_t until = sys_now_ms() + (uint64_t)timeout_ms;
    while (!done()) {
        if (sys_now_ms() >= until) return false;
        sys_sleep_ms(10);
    }
    return true;
}

std::string log_text() {
    return read_text(LOG_FILE_NAME);
}

int occurrences(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

void reset_worker(serial_worker &w, int device_no) {
    w.serial_thread_handle = SYS_NO_HANDLE;
    w.serial_handle = SYS_NO_HANDLE;
    w.running = 0;
    w.reopen = 0;
    w.port_name[0] = 0;
    w.device_no = device_no;
    w.frame_count = 0;
    w.idle_count = 0;
    w.numeric_outs_max = 0;
    w.discrete_outs_max = 0;
}

void set_port_name(serial_worker &w, const std::string &name) {
    std::lock_guard<std::mutex> lock(config_lock);
    ASSERT_LT(name.size(), sizeof w.port_name);
    strcpy(w.port_name, name.c_str());
}

// A device thread as binding starts it, but joinable: stop() ends its loop and waits for it.
class device_run {
  public:
    explicit device_run(serial_worker &w)
        : w_(w), thread_([this] {
              serial_thread(&w_);
              ended_ = true;
          }) {}
    ~device_run() { stop(); }
    bool started() {
        return wait_until([this] { return w_.running == 1 || ended_; }) && w_.running == 1;
    }
    void stop() {
        if (!thread_.joinable()) return;
        // Not before the thread has set running itself, or it would set it again.
        wait_until([this] { return w_.running == 1 || ended_; });
        w_.running = 0;
        thread_.join();
        serial_close(&w_);
    }

  private:
    serial_worker &w_;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

class DeviceThread : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int n = 0; n < SERIAL_WORKERS; n++)
            reset_worker(serial_workers[n], n);
        {
            std::lock_guard<std::mutex> lock(config_lock);
            memset(config_items, 0, sizeof config_items);
            memset(out_values, 0, sizeof out_values);
        }
        sim_link_clear();
        event_queue_init();
        event_queue_enable();
    }
    void TearDown() override { sim_link_clear(); }

    // A board with its port at a name in the scratch directory, given to device n's record.
    std::unique_ptr<board_emu> board_for(int n) {
        auto board = std::make_unique<board_emu>(n);
        std::string link = (dir_.path() / ("COM" + std::to_string(n + 1))).string();
        EXPECT_TRUE(board->open(link)) << board->last_error();
        set_port_name(serial_workers[n], link);
        return board;
    }
    // Events from the queue until there are count of them or the time is up.
    std::vector<hub_event> events(size_t count) {
        std::vector<hub_event> got;
        uint64_t until = sys_now_ms() + wait_ms;
        while (got.size() < count && sys_now_ms() < until) {
            hub_event e;
            if (event_get(&e))
                got.push_back(e);
            else
                event_wait(100);
        }
        return got;
    }
    static std::vector<board_frame_kind> output_kinds(const board_emu &board) {
        std::vector<board_frame_kind> kinds;
        for (const board_frame &f : board.frames())
            if (f.kind == board_frame_kind::seg7 || f.kind == board_frame_kind::led) kinds.push_back(f.kind);
        return kinds;
    }
    static uint64_t outputs(const board_emu &board) {
        return board.count(board_frame_kind::seg7) + board.count(board_frame_kind::led);
    }

    scratch_dir dir_;
};

} // namespace

TEST_F(DeviceThread, EventFramesReachTheQueue) {
    auto board = board_for(0);
    device_run run(serial_workers[0]);
    ASSERT_TRUE(run.started());
    // The thread logs its start just after it marks itself running.
    std::string started = "Thread for device:0 serial port: " + board->port_name() + " started";
    EXPECT_TRUE(wait_until([&] { return log_text().find(started) != std::string::npos; })) << log_text();

    ASSERT_TRUE(board->send_frame("AX0102"));
    ASSERT_TRUE(board->send_frame("80120"));
    ASSERT_TRUE(board->send_frame("8012"));
    ASSERT_TRUE(board->send_frame("1020064"));
    ASSERT_TRUE(board->send_frame("80120064"));
    ASSERT_TRUE(board->send_raw("{A01}2}"));
    std::vector<hub_event> got = events(5);
    ASSERT_EQ(5u, got.size());
    struct {
        int kind, id, value;
    } expected[] = {{8, 0x012, 0}, {1, 0x02, 100}, {8, 0x012, 100}, {10, 0x01, 0}, {10, 0x012, 0}};
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(expected[i].kind, got[i].event_type) << i;
        EXPECT_EQ(0, got[i].port_id) << i;
        EXPECT_EQ(expected[i].id, got[i].event_id) << i;
        EXPECT_EQ(expected[i].value, got[i].value) << i;
    }
}

// A port that is not there when the thread starts is looked for as a vanished one is: the thread stays,
// keeps its handle in the record and says it started only once it has its port (the whole road, with
// the board plugged in later, is in the hub's end-to-end tests).
TEST_F(DeviceThread, APortMissingAtTheStartIsLookedForAtItsName) {
    serial_worker &w = serial_workers[3];
    std::string name = (dir_.path() / "COM9").string();
    set_port_name(w, name);
    w.serial_thread_handle = 1234;
    device_run run(w);
    ASSERT_TRUE(run.started());
    const std::string trying = "Trying of port " + name + " opening";
    EXPECT_TRUE(wait_until([&] { return occurrences(log_text(), trying) == 1; })) << log_text();
    run.stop();
    EXPECT_EQ(1234, w.serial_thread_handle);
    EXPECT_EQ(0, occurrences(log_text(), "Thread for device:3")) << log_text();
    EXPECT_EQ(0, occurrences(log_text(), "Connected to serial port")) << log_text();
}

// Device 0 sends on "!" and every 20 passes, device 7 only on "!"; neither while the link is down.
TEST_F(DeviceThread, OutputsGoOutOnlyWhileTheLinkIsUpAndAlternate) {
    auto board0 = board_for(0);
    auto board7 = board_for(7);
    device_run run0(serial_workers[0]);
    device_run run7(serial_workers[7]);
    ASSERT_TRUE(run0.started());
    ASSERT_TRUE(run7.started());

    // Link down: a "!" (seen, since the event after it arrives) and well over 20 idle passes send nothing.
    ASSERT_TRUE(board0->bang() && board0->press(1));
    ASSERT_TRUE(board7->bang() && board7->press(2));
    ASSERT_EQ(2u, events(2).size());
    uint64_t quiet_from = sys_now_ms();
    EXPECT_FALSE(board0->wait_for(board_frame_kind::seg7, {}, 3000));
    EXPECT_LE(quiet_from + 3000, sys_now_ms());
    EXPECT_EQ(0u, outputs(*board0));
    EXPECT_EQ(0u, outputs(*board7));

    // Link up: whatever triggers them, the frames start with a 7-segment frame and alternate.
    sim_link_set();
    for (int i = 0; i < 3; i++) {
        uint64_t since = board0->next_seq();
        ASSERT_TRUE(board0->bang());
        ASSERT_TRUE(wait_until([&] { return board0->next_seq() > since; }));
    }
    // Then idle sends, without any "!".
    uint64_t idle_from = board0->next_seq();
    ASSERT_TRUE(wait_until([&] { return board0->next_seq() >= idle_from + 2; }));
    std::vector<board_frame_kind> kinds = output_kinds(*board0);
    ASSERT_GE(kinds.size(), 5u);
    for (size_t i = 0; i < kinds.size(); i++)
        EXPECT_EQ(i % 2 == 0 ? board_frame_kind::seg7 : board_frame_kind::led, kinds[i]) << i;
    EXPECT_EQ(128u, board0->latest(board_frame_kind::seg7)->payload.size());
    EXPECT_EQ(64u, board0->latest(board_frame_kind::led)->payload.size());
    EXPECT_EQ("", board0->stray());

    // Device 7 stayed silent through all of that, and answers "!".
    EXPECT_EQ(0u, outputs(*board7));
    ASSERT_TRUE(board7->bang());
    ASSERT_TRUE(board7->wait_for(board_frame_kind::seg7, {}, wait_ms));
    ASSERT_TRUE(board7->bang());
    ASSERT_TRUE(board7->wait_for(board_frame_kind::led, {}, wait_ms));
    EXPECT_EQ(2u, outputs(*board7));
}

TEST_F(DeviceThread, FramesShowTheItemsOfTheirDevice) {
    auto board = board_for(2);
    {
        std::lock_guard<std::mutex> lock(config_lock);
        config_items[0] = config_item{};
        config_items[0].mode = MODE_NUMERIC_POLLING;
        config_items[0].port = 2;
        config_items[0].dev = 1;
        config_items[0].len = 4;
        config_items[0].opt = OPT_LEADING_ZEROS;
        config_items[1] = config_item{};
        config_items[1].mode = MODE_DISCRETE_POLLING;
        config_items[1].port = 2;
        config_items[1].pos = 3;
        out_values[0] = 42;
        out_values[1] = 1;
        serial_workers[2].numeric_outs_max = 16;
        serial_workers[2].discrete_outs_max = 8;
    }
    sim_link_set();
    device_run run(serial_workers[2]);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(board->bang());
    auto seg7 = board->wait_for(board_frame_kind::seg7, {}, wait_ms);
    ASSERT_TRUE(seg7);
    EXPECT_EQ("7SG        0042    ", seg7->text);
    ASSERT_TRUE(board->bang());
    auto led = board->wait_for(board_frame_kind::led, {}, wait_ms);
    ASSERT_TRUE(led);
    EXPECT_EQ("LED   1    ", led->text);
}

// The board is unplugged while the link is up: the failed read (or an LED frame that cannot be
// written, whichever comes first) makes the thread try its port name every 5 seconds until the board
// is back there.
TEST_F(DeviceThread, AVanishedBoardIsOpenedAgainAtItsName) {
    auto board = board_for(1);
    std::string name = board->port_name();
    sim_link_set();
    device_run run(serial_workers[1]);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(board->bang());
    ASSERT_TRUE(board->wait_for(board_frame_kind::seg7, {}, wait_ms));

    board->vanish();
    const std::string trying = "Trying of port " + name + " opening";
    ASSERT_TRUE(wait_until([&] { return occurrences(log_text(), trying) >= 1; }, 3 * wait_ms)) << log_text();
    uint64_t first = sys_now_ms();
    ASSERT_TRUE(wait_until([&] { return occurrences(log_text(), trying) >= 2; }, 2 * wait_ms)) << log_text();
    EXPECT_LE(first + REOPEN_RETRY_MS - 500, sys_now_ms());
    EXPECT_LE(occurrences(log_text(), "Error of writing to serial port " + name), 1);

    ASSERT_TRUE(board->reappear()) << board->last_error();
    ASSERT_TRUE(wait_until([&] { return occurrences(log_text(), "Connected to serial port " + name) == 1; },
                           2 * wait_ms))
        << log_text();
    EXPECT_EQ(0, serial_workers[1].reopen.load());
    uint64_t since = board->next_seq();
    ASSERT_TRUE(board->bang());
    ASSERT_TRUE(wait_until([&] { return board->next_seq() > since; }));
    ASSERT_TRUE(board->press(5));
    std::vector<hub_event> got = events(1);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(5, got[0].event_id);
    EXPECT_EQ(1, got[0].port_id);
}

// A board that is unplugged is noticed by the failed read alone: device 7, which writes only when its
// board asks, and device 0 with the link down never write a frame that could fail.
TEST_F(DeviceThread, AVanishedBoardIsOpenedAgainWithoutAnyWrite) {
    const int devices[] = {7, 0};
    std::unique_ptr<board_emu> boards[2];
    std::unique_ptr<device_run> runs[2];
    for (int i = 0; i < 2; i++) {
        boards[i] = board_for(devices[i]);
        runs[i] = std::make_unique<device_run>(serial_workers[devices[i]]);
        ASSERT_TRUE(runs[i]->started());
    }
    for (auto &board : boards)
        board->vanish();
    for (auto &board : boards) {
        const std::string trying = "Trying of port " + board->port_name() + " opening";
        EXPECT_TRUE(wait_until([&] { return occurrences(log_text(), trying) >= 1; })) << log_text();
    }
    for (auto &board : boards)
        ASSERT_TRUE(board->reappear()) << board->last_error();
    for (int i = 0; i < 2; i++) {
        const std::string connected = "Connected to serial port " + boards[i]->port_name();
        EXPECT_TRUE(wait_until([&] { return occurrences(log_text(), connected) == 1; }, 2 * wait_ms))
            << log_text();
        EXPECT_EQ(0, occurrences(log_text(), "Error of writing to serial port " + boards[i]->port_name()));
        // The presses after the replug arrive.
        ASSERT_TRUE(boards[i]->press(20 + i));
        std::vector<hub_event> got = events(1);
        ASSERT_EQ(1u, got.size()) << devices[i];
        EXPECT_EQ(20 + i, got[0].event_id);
        EXPECT_EQ(devices[i], got[0].port_id);
    }
    EXPECT_EQ(0u, outputs(*boards[0]) + outputs(*boards[1]));
}

// Eight threads build frames while the main thread reloads the configuration (items, frame sizes,
// port names) and rewrites the output values, as the reload key and the poll do.
TEST_F(DeviceThread, EightThreadsBuildFramesThroughReloadsAndPolls) {
    std::string ini[2];
    for (int v = 0; v < 2; v++) {
        for (int n = 0; n < SERIAL_WORKERS; n++) {
            ini[v] += "[DEVICE]\nPORT = " + std::to_string(n) +
                      "\nNUMERIC_OUTS_MAX = " + std::to_string(v ? 16 : 32) +
                      "\nDISCRETE_OUTS_MAX = " + std::to_string(v ? 8 : 16) + "\n";
            for (int i = 0; i < 4; i++)
                ini[v] +=
                    "[IND d" + std::to_string(n) + "n" + std::to_string(i) + "]\nMODE = NUMERIC_POLLING\n" +
                    "OFFSET = 0BC0\nSIZE = 2\nDEV = " + std::to_string(i % 2) +
                    "\nPOS = " + std::to_string(v + i) + "\nLEN = 3\n" + "[IND l" + std::to_string(n) +
                    std::to_string(i) +
                    "]\nMODE = DISCRETE_POLLING\nOFFSET = 0BC8\nSIZE = 1\nPOS = " + std::to_string(i + v) +
                    "\n";
        }
        std::filesystem::create_directory(dir_.path() / std::to_string(v));
        write_file(dir_.path() / std::to_string(v) / CONFIG_FILE_NAME, ini[v]);
    }
    ASSERT_EQ(1, config_load("0/"));

    std::vector<std::unique_ptr<board_emu>> boards;
    std::vector<std::unique_ptr<device_run>> runs;
    for (int n = 0; n < SERIAL_WORKERS; n++)
        boards.push_back(board_for(n));
    sim_link_set();
    for (int n = 0; n < SERIAL_WORKERS; n++)
        runs.push_back(std::make_unique<device_run>(serial_workers[n]));
    for (auto &run : runs)
        ASSERT_TRUE(run->started());

    // What the loads and the threads print would drown a failure's output.
    test_support::capture out(1);
    uint64_t until = sys_now_ms() + 3000;
    for (int round = 0; sys_now_ms() < until || round < 20; round++) {
        for (auto &board : boards)
            board->bang();
        config_load(round % 2 ? "1/" : "0/");
        for (int i = 0; i < 50; i++) {
            std::lock_guard<std::mutex> lock(config_lock);
            for (int k = 0; k < 64; k++)
                out_values[k] = round * 1000 + i;
        }
        sys_sleep_ms(5);
    }
    for (auto &run : runs)
        run->stop();

    for (int n = 0; n < SERIAL_WORKERS; n++) {
        const board_emu &board = *boards[n];
        EXPECT_GE(board.count(board_frame_kind::seg7), 1u) << n;
        EXPECT_GE(board.count(board_frame_kind::led), 1u) << n;
        for (const board_frame &f : board.frames()) {
            if (f.kind == board_frame_kind::seg7) {
                EXPECT_TRUE(f.payload.size() == 16 || f.payload.size() == 32) << n << " " << f.text;
            }
            if (f.kind == board_frame_kind::led) {
                EXPECT_TRUE(f.payload.size() == 8 || f.payload.size() == 16) << n << " " << f.text;
            }
        }
        EXPECT_EQ("", board.stray()) << n;
    }
}
