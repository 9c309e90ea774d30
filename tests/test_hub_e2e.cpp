// The whole hub, end to end: the real program in a scratch directory with its tarvik.ini, its console
// on a pseudo-terminal, the simulator stand-in serving its offsets and emulated boards on
// pseudo-terminals. Every road a user relies on: a press reaching an offset, an offset reaching a
// board's digits and LEDs, the reload key, a simulator that goes away and comes back, a board that is
// unplugged and plugged in again, and the relaunch without a console.
#include "board_emu.h"
#include "hub_process.h"
#include "sim_standin.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

using tarvik_tools::hub_process;
using test_support::read_text;
using test_support::scratch_dir;
using test_support::write_file;

namespace {

// Generous: CI may run this on a loaded 2-core machine.
const int start_ms = 20000;
const int step_ms = 10000;
// The hub retries a lost simulator after 5 s and a lost port every 5 s.
const int reconnect_ms = 30000;

const uint32_t gear_offset = 0x0BE8;
const uint32_t altitude_offset = 0x3324;

std::string hub_ini(const std::string &port_line, uint32_t key_offset = 0x0BE8) {
    char key[16];
    snprintf(key, sizeof key, "%04X", key_offset);
    return "[MODE]\n"
           "LOG = OFF\n"
           "[DEVICE]\n"
           "PORT = 0\n"
           "NUMERIC_OUTS_MAX = 16\n"
           "DISCRETE_OUTS_MAX = 8\n" +
           port_line +
           "; gear lever: press down, release up\n"
           "[KEY0018]\n"
           "MODE = DISCRETE_EVENT\n"
           "OFFSET = " +
           key +
           "\n"
           "SIZE = 4\n"
           "TYPE = INT\n"
           "1 = 16383\n"
           "0 = 0\n"
           "[IND ALTITUDE]\n"
           "MODE = NUMERIC_POLLING\n"
           "OFFSET = 3324\n"
           "SIZE = 4\n"
           "TYPE = INT\n"
           "DEV = 0\n"
           "POS = 0\n"
           "LEN = 5\n"
           "[IND GEAR]\n"
           "MODE = DISCRETE_POLLING\n"
           "OFFSET = 0BE8\n"
           "SIZE = 4\n"
           "TYPE = INT\n"
           "POS = 2\n"
           "LEN = 0\n";
}

class Hub : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { sim_standin::isolate(); }
    void SetUp() override {
        sim_ = std::make_unique<sim_standin>();
        ASSERT_TRUE(sim_->start());
        // Only the ports a test lists are scanned, whatever this machine has.
        write_file(dir_.path() / "ports.txt", "");
        setenv("TARVIK_PORT_LIST", (dir_.path() / "ports.txt").c_str(), 1);
    }
    void TearDown() override {
        hub_.stop();
        // Built with a sanitizer, the hub reports on its console; any report fails the test.
        std::string out = hub_.output();
        for (const char *report : {"WARNING: ThreadSanitizer", "ERROR: AddressSanitizer",
                                   "runtime error:", "ERROR: LeakSanitizer"})
            EXPECT_EQ(std::string::npos, out.find(report)) << report;
        if (HasFailure()) printf("--- hub output ---\n%s\n------------------\n", hub_.output().c_str());
    }
    board_emu &board(int id, const std::string &link_name) {
        board_ = std::make_unique<board_emu>(id);
        EXPECT_TRUE(board_->open((dir_.path() / link_name).string())) << board_->last_error();
        return *board_;
    }
    void start_hub(const std::string &ini, const std::vector<std::string> &args = {}) {
        write_file(dir_.path() / "tarvik.ini", ini);
        ASSERT_TRUE(hub_.start(TARVIK_PROGRAM, dir_.path().string(), args));
    }
    // Waits for a logged write of value to offset, after write sequence from.
    bool wait_write(uint32_t offset, uint32_t value, uint64_t from, int timeout_ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < until) {
            for (const auto &w : sim_->writes(from)) {
                if (w.offset != offset || w.data.size() != 4) continue;
                uint32_t v = w.data[0] | w.data[1] << 8 | w.data[2] << 16 | (uint32_t)w.data[3] << 24;
                if (v == value) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Asks the board for output frames until one of the kind satisfies pred.
    std::optional<board_frame>
    frame_with(board_frame_kind kind, const std::function<bool(const std::string &)> &pred, int timeout_ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < until) {
            uint64_t since = board_->next_seq();
            board_->bang();
            auto f = board_->wait_for(
                kind, [&](const board_frame &f) { return pred(f.payload); }, 300, since);
            if (f) return f;
        }
        return std::nullopt;
    }

    scratch_dir dir_;
    std::unique_ptr<sim_standin> sim_;
    std::unique_ptr<board_emu> board_;
    hub_process hub_;
};

TEST_F(Hub, APressReachesItsOffsetAndOffsetsReachTheBoard) {
    board_emu &b = board(0, "ttyBoard0");
    start_hub(hub_ini("[SERIAL]\nPORT_0 = " + b.port_name() + "\n"));
    ASSERT_NE(std::string::npos, hub_.wait_for("Link established to FSUIPC", start_ms));
    ASSERT_NE(std::string::npos, hub_.wait_for("Thread for device:0 serial port:", step_ms));

    uint64_t from = sim_->next_write_sequence();
    b.press(0x12, 3); // {812}: a 3-digit frame, kind 8, id 0x12 = 18
    EXPECT_TRUE(wait_write(gear_offset, 16383, from, step_ms));
    EXPECT_NE(std::string::npos,
              hub_.wait_for("event_type:008 port_id:00 event_id:0012(0018) value:0\n", step_ms));

    sim_->set_value(altitude_offset, 4, 12345);
    auto seg = frame_with(
        board_frame_kind::seg7, [](const std::string &p) { return p.substr(0, 5) == "12345"; }, step_ms);
    ASSERT_TRUE(seg) << "no 7-segment frame showed 12345";
    EXPECT_EQ(16u, seg->payload.size());
    EXPECT_EQ("12345           ", seg->payload);
    auto led = frame_with(
        board_frame_kind::led, [](const std::string &p) { return p == "  1     "; }, step_ms);
    EXPECT_TRUE(led) << "the gear LED did not light";

    from = sim_->next_write_sequence();
    b.release(0x12, 3);
    EXPECT_TRUE(wait_write(gear_offset, 0, from, step_ms));
}

TEST_F(Hub, ABoardFoundByDetectionIsBoundToItsDeviceNumber) {
    board_emu &b = board(0, "ttyBoardD");
    write_file(dir_.path() / "ports.txt", b.port_path() + " - Emulated board - USB\\VID_2341&PID_8036\n");
    start_hub(hub_ini(""));
    ASSERT_NE(std::string::npos, hub_.wait_for("Link established to FSUIPC", start_ms));
    ASSERT_NE(std::string::npos,
              hub_.wait_for("Thread for device:0 serial port: " + b.port_path() + " started", step_ms));
    EXPECT_EQ(1, b.count(board_frame_kind::det));
    uint64_t from = sim_->next_write_sequence();
    b.press(0x12, 3);
    EXPECT_TRUE(wait_write(gear_offset, 16383, from, step_ms));
}

TEST_F(Hub, TheLKeyReloadsAChangedFile) {
    board_emu &b = board(0, "ttyBoardL");
    std::string port_line = "[SERIAL]\nPORT_0 = " + b.port_name() + "\n";
    start_hub(hub_ini(port_line));
    ASSERT_NE(std::string::npos, hub_.wait_for("Link established to FSUIPC", start_ms));
    size_t mark = hub_.wait_for("Config loaded with no errors", step_ms);
    ASSERT_NE(std::string::npos, mark);

    write_file(dir_.path() / "tarvik.ini", hub_ini(port_line, 0x0BEC));
    hub_.type("x"); // other keys change nothing
    hub_.type("l");
    ASSERT_NE(std::string::npos, hub_.wait_for("Config loaded with no errors", step_ms, mark)) << "no reload";
    uint64_t from = sim_->next_write_sequence();
    b.press(0x12, 3);
    EXPECT_TRUE(wait_write(0x0BEC, 16383, from, step_ms));
}

TEST_F(Hub, ReconnectsToASimulatorThatWasStoppedAndStartedAgain) {
    board_emu &b = board(0, "ttyBoardS");
    start_hub(hub_ini("[SERIAL]\nPORT_0 = " + b.port_name() + "\n"));
    size_t mark = hub_.wait_for("Link established to FSUIPC", start_ms);
    ASSERT_NE(std::string::npos, mark);

    sim_->stop();
    // The next poll's exchange fails and drops the link; the first attempt only closes the old client.
    ASSERT_NE(std::string::npos, hub_.wait_for("IPC sendmessage failed all retries", reconnect_ms, mark));
    ASSERT_TRUE(sim_->start());
    sim_->set_value(altitude_offset, 4, 777);
    ASSERT_NE(std::string::npos, hub_.wait_for("Link established to FSUIPC", reconnect_ms, mark))
        << "no reconnection";
    auto seg = frame_with(
        board_frame_kind::seg7, [](const std::string &p) { return p.substr(0, 5) == "  777"; }, step_ms);
    EXPECT_TRUE(seg) << "frames did not resume with the new value";
}

TEST_F(Hub, ABoardUnpluggedAndPluggedInAgainIsReopened) {
    board_emu &b = board(0, "ttyBoardU");
    start_hub(hub_ini("[SERIAL]\nPORT_0 = " + b.port_name() + "\n"));
    ASSERT_NE(std::string::npos, hub_.wait_for("Link established to FSUIPC", start_ms));
    ASSERT_NE(std::string::npos, hub_.wait_for("Thread for device:0", step_ms));

    b.vanish();
    // The failed read starts the retries.
    ASSERT_NE(std::string::npos, hub_.wait_for("Trying of port", reconnect_ms));
    ASSERT_TRUE(b.reappear()) << b.last_error();
    ASSERT_NE(std::string::npos, hub_.wait_for("Connected to serial port", reconnect_ms));
    uint64_t from = sim_->next_write_sequence();
    b.press(0x12, 3);
    EXPECT_TRUE(wait_write(gear_offset, 16383, from, step_ms));
}

// A board that is plugged in only after the hub started (its configured port does not exist yet) is
// looked for at its name as an unplugged board is, and then works as if it had been there all along.
TEST_F(Hub, ABoardPluggedInAfterTheStartIsFoundAtItsName) {
    std::string link = (dir_.path() / "ttyBoardLate").string();
    start_hub(hub_ini("[SERIAL]\nPORT_0 = " + link + "\n"));
    ASSERT_NE(std::string::npos, hub_.wait_for("Link established to FSUIPC", start_ms));
    // The configuration keeps its values upper-cased; the port is still found by that name.
    std::string shown = link;
    std::transform(shown.begin(), shown.end(), shown.begin(), ::toupper);
    size_t trying = hub_.wait_for("Trying of port " + shown + " opening\n", reconnect_ms);
    ASSERT_NE(std::string::npos, trying);
    EXPECT_EQ(std::string::npos, hub_.output().find("Thread for device:0")) << "started without its port";

    board_emu &b = board(0, "ttyBoardLate");
    ASSERT_EQ(link, b.port_name());
    size_t connected = hub_.wait_for("Connected to serial port " + shown + "\n", reconnect_ms, trying);
    ASSERT_NE(std::string::npos, connected);
    ASSERT_NE(std::string::npos,
              hub_.wait_for("Thread for device:0 serial port: " + shown + " started\n", step_ms, connected));
    uint64_t from = sim_->next_write_sequence();
    b.press(0x12, 3);
    EXPECT_TRUE(wait_write(gear_offset, 16383, from, step_ms));
    auto seg = frame_with(
        board_frame_kind::seg7, [](const std::string &p) { return p.size() == 16; }, step_ms);
    EXPECT_TRUE(seg) << "no output frames after the late start";
}

// A board belongs to one hub, as a COM port belongs to one program: a second hub started on the same
// board cannot open it and gets none of its presses. The first hub finds the board in the port list
// under its device path and opens it under its configured link name.
TEST_F(Hub, ASecondHubCannotOpenABoardTheFirstHolds) {
    board_emu &b = board(0, "ttyBoardX");
    write_file(dir_.path() / "ports.txt", b.port_path() + " - Emulated board - USB\\VID_2341&PID_8036\n");
    std::string ini = hub_ini("[SERIAL]\nPORT_0 = " + b.port_name() + "\n");
    start_hub(ini);
    ASSERT_NE(std::string::npos, hub_.wait_for("Link established to FSUIPC", start_ms));
    ASSERT_NE(std::string::npos, hub_.wait_for("Thread for device:0", step_ms));

    scratch_dir second_dir;
    write_file(second_dir.path() / "tarvik.ini", ini);
    hub_process second;
    ASSERT_TRUE(second.start(TARVIK_PROGRAM, second_dir.path().string()));
    EXPECT_NE(std::string::npos, second.wait_for("Link established to FSUIPC", start_ms)) << second.output();
    b.press(0x12, 3);
    EXPECT_NE(std::string::npos, hub_.wait_for("event_id:0012", step_ms));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    second.stop();
    EXPECT_EQ(std::string::npos, second.output().find("Thread for device:0")) << second.output();
    EXPECT_EQ(std::string::npos, second.output().find("event_id:0012")) << second.output();
}

// Entries of /dev/shm that name the offset-protocol block of process pid.
std::vector<std::string> shared_blocks_of(pid_t pid) {
    char prefix[64];
    snprintf(prefix, sizeof prefix, "FsasmLib:IPC:%X:", (unsigned)pid);
    std::vector<std::string> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/dev/shm", error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    return found;
}

// The hub ends only by a signal; the block it shares with the simulator must go with it whatever the
// signal, as a Windows mapping dies with its process: no name is left behind for a later hub whose
// process id repeats, or for anyone to fill /dev/shm with.
TEST_F(Hub, NoSharedBlockOutlivesAHubEndedByASignal) {
    for (int signal : {SIGTERM, SIGKILL}) {
        hub_process hub;
        write_file(dir_.path() / "tarvik.ini", hub_ini(""));
        ASSERT_TRUE(hub.start(TARVIK_PROGRAM, dir_.path().string()));
        ASSERT_NE(std::string::npos, hub.wait_for("Link established to FSUIPC", start_ms)) << hub.output();
        pid_t pid = hub.pid();
        EXPECT_EQ(std::vector<std::string>{}, shared_blocks_of(pid)) << "a name in use can be taken first";
        kill(pid, signal);
        EXPECT_NE(-1, hub.wait_exit(step_ms)) << signal;
        EXPECT_EQ(std::vector<std::string>{}, shared_blocks_of(pid)) << signal;
        for (const std::string &left : shared_blocks_of(pid))
            unlink(left.c_str());
    }
}

// The number of the line of text on which needle begins.
int line_of(const std::string &text, const std::string &needle) {
    size_t at = text.find(needle);
    return 1 + (int)std::count(text.begin(), text.begin() + (ptrdiff_t)at, '\n');
}

// Lines the reader cannot take are reported with their real numbers, and a long comment stays a
// comment: its tail does not become "1 = 0" of the gear item.
TEST_F(Hub, FaultyLinesAreReportedAndTheItemsLoadAsBefore) {
    board_emu &b = board(0, "ttyBoardF");
    std::string ini = hub_ini("[SERIAL]\nPORT_0 = " + b.port_name() + "\n");
    std::string comment = "; the lever's release value is set above" + std::string(199, ' ');
    comment = comment.substr(0, 199) + "1 = 0 ; a comment this long still ends at its line end";
    ini.insert(ini.find("[IND ALTITUDE]"), comment + "\n");
    std::string long_key = "OFFSET = 3324 ; " + std::string(200, '-');
    ini += "SIZE 2\n[IND GEAR\n" + long_key + "\nLEN 0\n";
    start_hub(ini);
    ASSERT_NE(std::string::npos, hub_.wait_for("Link established to FSUIPC", start_ms));
    std::string out = hub_.output();
    for (const std::string &message :
         {"Line " + std::to_string(line_of(ini, "SIZE 2")) + ": Error! Missing \"=\" or \":\": SIZE 2\n",
          "Line " + std::to_string(line_of(ini, "[IND GEAR\n")) + ": Error! Missing \"]\": [IND GEAR\n",
          "Line " + std::to_string(line_of(ini, long_key)) +
              ": Error! Line longer than 199 characters: " + long_key.substr(0, 40) + "...\n",
          "Line " + std::to_string(line_of(ini, "LEN 0")) + ": Error! Missing \"=\" or \":\": LEN 0\n",
          std::string("Config loaded with errors")})
        EXPECT_NE(std::string::npos, out.find(message)) << message;
    ASSERT_NE(std::string::npos, hub_.wait_for("Thread for device:0", step_ms));
    uint64_t from = sim_->next_write_sequence();
    b.press(0x12, 3);
    EXPECT_TRUE(wait_write(gear_offset, 16383, from, step_ms));
}

TEST_F(Hub, AConfigFileThatIsAFolderCannotBeLoaded) {
    std::filesystem::create_directory(dir_.path() / "tarvik.ini");
    ASSERT_TRUE(hub_.start(TARVIK_PROGRAM, dir_.path().string(), {}));
    EXPECT_NE(std::string::npos, hub_.wait_for("could not load config file tarvik.ini\n", start_ms));
    ASSERT_NE(std::string::npos, hub_.wait_for("Waitnig for FSUIPC", start_ms));
    EXPECT_EQ(std::string::npos, hub_.output().find("Config loaded")) << "a folder read as an empty file";
}

// The pids of running tarvik programs whose current directory is dir.
std::vector<pid_t> hubs_in(const std::string &dir) {
    std::vector<pid_t> found;
    DIR *proc = opendir("/proc");
    while (struct dirent *e = proc ? readdir(proc) : nullptr) {
        pid_t pid = atoi(e->d_name);
        if (pid <= 0) continue;
        char link[64], target[4096];
        snprintf(link, sizeof link, "/proc/%d/cwd", pid);
        ssize_t n = readlink(link, target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = 0;
        if (dir != target) continue;
        snprintf(link, sizeof link, "/proc/%d/exe", pid);
        n = readlink(link, target, sizeof target - 1);
        if (n > 0 && std::string(target, (size_t)n) == TARVIK_PROGRAM) found.push_back(pid);
    }
    if (proc) closedir(proc);
    return found;
}

TEST_F(Hub, AsDaemonLeavesADetachedHubAndTheFirstExitsWithZero) {
    start_hub(hub_ini(""), {"AS_DAEMON"});
    int status = hub_.wait_exit(step_ms);
    ASSERT_NE(-1, status) << "the first hub did not exit";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));

    std::vector<pid_t> daemons;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(start_ms);
    std::string log;
    while (std::chrono::steady_clock::now() < until) {
        log = read_text(dir_.path() / "tarvik.log");
        if (log.find("Link established to FSUIPC") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    daemons = hubs_in(dir_.path().string());
    for (pid_t pid : daemons) {
        // No console: its own session, standard streams on the null device.
        EXPECT_EQ(pid, getsid(pid));
        char fd0[64], target[256];
        snprintf(fd0, sizeof fd0, "/proc/%d/fd/1", pid);
        ssize_t n = readlink(fd0, target, sizeof target - 1);
        EXPECT_EQ("/dev/null", std::string(target, n > 0 ? (size_t)n : 0));
        kill(pid, SIGTERM);
    }
    EXPECT_EQ(1u, daemons.size());
    EXPECT_NE(std::string::npos, log.find("Link established to FSUIPC")) << log;
}

TEST_F(Hub, AsDaemonIsCaseSensitive) {
    start_hub(hub_ini(""), {"as_daemon"});
    EXPECT_NE(std::string::npos, hub_.wait_for("Waitnig for FSUIPC", start_ms));
    EXPECT_EQ(-1, hub_.wait_exit(200)) << "a lower-case argument must not relaunch";
}

} // namespace
