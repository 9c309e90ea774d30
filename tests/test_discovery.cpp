// Port discovery and binding against emulated boards on pseudo-terminals: the port list, detection
// with "{DET}", the precedence of configured names over detected ids, and which ports stay open.
#include "board_emu.h"
#include "config.h"
#include "discovery.h"
#include "log.h"
#include "serial.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using test_support::capture;
using test_support::scratch_dir;
using test_support::write_file;

namespace {

// Lines the fake lister hands to the scan, in order; each test fills it before scanning, and SetUp
// empties it so no line carries over from an earlier test.
std::vector<std::string> listed;

// Copies at most max_lines entries of listed into the caller's fixed rows and returns how many it
// copied; snprintf truncates a longer line to PORT_LIST_LINE_SIZE - 1 characters and always
// terminates it.
int fake_lister(char lines[][PORT_LIST_LINE_SIZE], int max_lines) {
    int n = 0;
    for (const std::string &line : listed) {
        if (n == max_lines) break;
        snprintf(lines[n++], PORT_LIST_LINE_SIZE, "%s", line.c_str());
    }
    return n;
}

class Discovery : public ::testing::Test {
  protected:
    void SetUp() override {
        listed.clear();
        // The real lister is saved before it is replaced, so TearDown can put it back even when a
        // test fails.
        saved_source_ = port_list_source;
        port_list_source = fake_lister;
        // Binding writes names, handles and device numbers into these shared records, so each test
        // starts from empty records with device_no 0; the binding test then checks that detection
        // sets each one back to its own number.
        for (serial_worker &w : serial_workers) {
            w.serial_thread_handle = SYS_NO_HANDLE;
            w.serial_handle = SYS_NO_HANDLE;
            w.port_name[0] = 0;
            w.device_no = 0;
        }
    }
    void TearDown() override {
        port_list_source = saved_source_;
        // Closes whatever port binding left open in a record, so the next test's boards are not
        // held.
        for (serial_worker &w : serial_workers) serial_close(&w);
        // Clears the log setting that a configuration with LOG = on left behind.
        log_setting[0] = 0;
    }
    // A board on a pseudo-terminal, listed as the lister would list it.
    board_emu &board(int id) {
        // The unique_ptr owns the board, so the reference returned below stays valid when boards_
        // grows and moves its pointers.
        boards_.push_back(std::make_unique<board_emu>(id));
        EXPECT_TRUE(boards_.back()->open()) << boards_.back()->last_error();
        // The path comes before the first " - ", so the scan takes it as the port name, as it
        // would for a real port line.
        listed.push_back(boards_.back()->port_path() + " - Emulated board - USB\\VID_2341&PID_8036\n");
        return *boards_.back();
    }
    // No DEVICE section mentions a number unless the text says so, so no thread starts.
    void configure(const std::string &ini) {
        write_file(CONFIG_FILE_NAME, ini);
        capture out(1);
        // Loads from an empty prefix, which here is the file just written; standard output is
        // captured so the load's printing stays out of the test output.
        config_load("");
    }
    std::string detect() {
        capture out(1);
        // Returns everything detection printed to standard output, for the tests to search.
        devices_detect_and_start(serial_workers);
        return out.text();
    }
    int port_id_of(const board_emu &b) {
        // Gives the id that detection stored for the table entry named by the board's path, or -2
        // when no entry has that name, which keeps "not listed" apart from the -1 of a listed port
        // without an id.
        for (const port_entry &e : port_table)
            if (b.port_path() == e.name) return e.device_id;
        return -2;
    }
    scratch_dir dir_;
    std::vector<std::unique_ptr<board_emu>> boards_;
    port_list_source_fn saved_source_ = nullptr;
};

TEST_F(Discovery, ScanTakesTheNameBeforeTheFirstSeparatorOfAtMostEightLines) {
    // Twelve lines in all: one real port line, one with no separator, then COM10 to COM19.
    listed = {"COM7 - USB Serial Device - USB\\VID_2341&PID_8036\\7\n", "no separator here\n"};
    for (int i = 10; i < 20; i++) listed.push_back("COM" + std::to_string(i) + " - d - i\n");
    // The header goes to standard output and the numbered list to standard error, so each is
    // captured and checked on its own.
    capture err(2);
    capture out(1);
    port_list_scan();
    std::string printed = out.text(), shown = err.text();
    EXPECT_EQ("Getting list of serial ports\n\nSerial ports list:\n==================\n", printed);
    EXPECT_NE(std::string::npos, shown.find("  1. COM7 - USB Serial Device - USB\\VID_2341&PID_8036\\7\n")) << shown;
    EXPECT_NE(std::string::npos, shown.find("  2. no separator here\n")) << shown;
    EXPECT_NE(std::string::npos, shown.find(" 12. COM19 - d - i\n")) << shown;
    EXPECT_STREQ("COM7", port_table[0].name);
    // Entry 1 is COM10, so the line without a separator took no slot, and the table holds the next
    // named lines until all PORT_TABLE_SIZE entries are full.
    for (int i = 1; i < PORT_TABLE_SIZE; i++) EXPECT_EQ("COM" + std::to_string(9 + i), port_table[i].name);
    for (const port_entry &e : port_table) {
        // A scan by itself asks no board for its id and opens no port.
        EXPECT_EQ(-1, e.device_id);
        EXPECT_EQ(SYS_NO_HANDLE, e.handle);
    }
}

TEST_F(Discovery, DetectsIdsAndBindsTheFirstBoardOfEachId) {
    // Two boards answer with id 1; the first one listed is the one expected to be bound.
    board_emu &first = board(1);
    board_emu &second = board(1);
    board_emu &high = board(0x1A);
    board_emu &silent = board(4);
    // An empty answer makes the board silent to "{DET}".
    silent.set_det_answer("");
    board_emu &unanswered = board(6);
    unanswered.set_det_answer("{F06}"); // no "!"
    configure("[MODE]\nLOG = on\n");
    std::string out = detect();

    // Both boards of id 1 have their id in the port table, but only the first is given to device
    // record 1 below.
    EXPECT_EQ(1, port_id_of(first));
    EXPECT_EQ(1, port_id_of(second));
    EXPECT_EQ(0x1A, port_id_of(high));
    EXPECT_EQ(-1, port_id_of(silent));
    EXPECT_EQ(-1, port_id_of(unanswered));
    EXPECT_EQ(first.port_path(), serial_workers[1].port_name);
    EXPECT_NE(SYS_NO_HANDLE, serial_workers[1].serial_handle);
    // Records without a board keep an empty name and no handle, yet each gets its own device
    // number back in place of the 0 that SetUp wrote.
    for (int n : {0, 2, 3, 4, 5, 6, 7}) {
        EXPECT_STREQ("", serial_workers[n].port_name) << n;
        EXPECT_EQ(SYS_NO_HANDLE, serial_workers[n].serial_handle) << n;
        EXPECT_EQ(n, serial_workers[n].device_no);
    }
    // Every port that no device number took is closed again.
    for (const port_entry &e : port_table) EXPECT_EQ(SYS_NO_HANDLE, e.handle) << e.name;
    // Each board was asked once, after its restart.
    for (board_emu *b : {&first, &second, &high, &silent, &unanswered}) EXPECT_EQ(1, b->count(board_frame_kind::det));

    EXPECT_NE(std::string::npos, out.find("USB CDC Tarvik for FSUIPC/QUENTA rev.0.7.7.1.experimental\n")) << out;
    EXPECT_NE(std::string::npos, out.find("   Serial port      |  Available  |  Device   | Device\n")) << out;
    char row[200];
    // The id 0x1A shows in decimal as 26, and the path is left-justified in 16 columns.
    snprintf(row, sizeof row, "   %-16s |      yes    |    yes    |    26\n", high.port_path().c_str());
    EXPECT_NE(std::string::npos, out.find(row)) << out;
    snprintf(row, sizeof row, "   %-16s |      yes    |    no     |    -1\n", silent.port_path().c_str());
    EXPECT_NE(std::string::npos, out.find(row)) << out;
    // Cuts out the single line starting at "Thread has not": device 1 has a bound board, but with
    // no DEVICE section for it no thread starts.
    EXPECT_EQ("Thread has not been started. Port: 1 (serial: " + first.port_path() +
                  ") is not mentioned in the current morlen.ini file",
              out.substr(out.find("Thread has not"), out.find('\n', out.find("Thread has not")) - out.find("Thread has not")));
}

TEST_F(Discovery, AConfiguredNameWinsOverTheDetectedId) {
    board_emu &b = board(5);
    // The board answers id 5, but PORT_2 names its port, so device 2 must get it and device 5 must
    // not.
    configure("[SERIAL]\nPORT_2 = " + b.port_path() + "\n");
    detect();
    // The configuration upper-cases the name; it still names the detected port.
    EXPECT_STRCASEEQ(b.port_path().c_str(), serial_workers[2].port_name);
    EXPECT_NE(SYS_NO_HANDLE, serial_workers[2].serial_handle);
    EXPECT_STREQ("", serial_workers[5].port_name);
    EXPECT_EQ(SYS_NO_HANDLE, serial_workers[5].serial_handle);
}

TEST_F(Discovery, ABoardThatKeepsTalkingStaysWithoutAnIdAndAMissingPortIsUnavailable) {
    board_emu &talker = board(3);
    // The board keeps sending this frame during detection, so the line never goes quiet.
    talker.set_chatter("{AX 0123}", 5);
    // A listed port whose path does not exist, to give a row that is not available.
    listed.push_back("/dev/tarvik-no-such-port - gone - n/a\n");
    configure("[MODE]\nLOG = ON\n");
    std::string out = detect();
    // Stops the chatter once detection is over, so it does not go on into the checks and teardown.
    talker.set_chatter("");
    EXPECT_EQ(-1, port_id_of(talker));
    EXPECT_EQ(0, talker.count(board_frame_kind::det)) << "a board that never goes quiet is not asked";
    char row[200];
    snprintf(row, sizeof row, "   %-16s |      yes    |    no     |    -1\n", talker.port_path().c_str());
    EXPECT_NE(std::string::npos, out.find(row)) << out;
    // The name is cut at its first "-" before the port is opened.
    snprintf(row, sizeof row, "   %-16s |      no     |    no     |    -1\n", "/dev/tarvik");
    EXPECT_NE(std::string::npos, out.find(row)) << out;
}

} // namespace
