// The port table operations and the port calls that need no port behind them.
#include "serial.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Puts every entry of the global port_table back in the free state: an empty name, device_id -1
// and no handle. Tests that fill the table call it first and last, so no entries carry over
// between tests.
void clear_table() {
    for (port_entry &e : port_table) {
        e.name[0] = 0;
        e.device_id = -1;
        e.handle = SYS_NO_HANDLE;
    }
}

void set_entry(int i, const char *name, int device_id, sys_handle handle) {
    strcpy(port_table[i].name, name);
    port_table[i].device_id = device_id;
    port_table[i].handle = handle;
}

} // namespace

// This is the same state that clear_table restores after each test that fills the table.
TEST(SerialTables, StartWithoutHandles) {
    for (const serial_worker &w : serial_workers) {
        EXPECT_EQ(SYS_NO_HANDLE, w.serial_handle);
        EXPECT_EQ(SYS_NO_HANDLE, w.serial_thread_handle);
    }
    for (const port_entry &e : port_table) {
        EXPECT_EQ(SYS_NO_HANDLE, e.handle);
        EXPECT_EQ(-1, e.device_id);
    }
}

// Only device numbers 0 to 7 set a flag. Any other number, even INT_MIN or INT_MAX, leaves every
// flag at 0.
TEST(PortMentioned, MarksOnlyDeviceNumbersZeroToSeven) {
    port_clear_mentioned();
    for (int n : {-1, 8, 9, 100, INT_MIN, INT_MAX})
        port_mark_mentioned(n);
    for (int flag : port_mentioned)
        EXPECT_EQ(0, flag);
    port_mark_mentioned(0);
    port_mark_mentioned(7);
    EXPECT_EQ(1, port_mentioned[0]);
    EXPECT_EQ(1, port_mentioned[7]);
    for (int n = 1; n < 7; n++)
        EXPECT_EQ(0, port_mentioned[n]) << n;
    port_clear_mentioned();
    for (int flag : port_mentioned)
        EXPECT_EQ(0, flag);
}

// Taking a port returns its handle and leaves SYS_NO_HANDLE in the entry, so a second take of COM4
// gets nothing. COM and COM44 do not match COM4, and COM3 keeps its handle.
TEST(PortTakeByName, HandsTheHandleOverOnceAndComparesWholeNames) {
    clear_table();
    set_entry(0, "COM3", 1, 1003);
    set_entry(1, "COM4", 1, 1004);
    set_entry(7, "COM9", 2, 1009); // entries after a free one are still looked at
    EXPECT_EQ(SYS_NO_HANDLE, port_take_by_name("COM"));
    EXPECT_EQ(SYS_NO_HANDLE, port_take_by_name("COM44"));
    EXPECT_EQ(1004, port_take_by_name("COM4"));
    EXPECT_EQ(SYS_NO_HANDLE, port_take_by_name("COM4"));
    EXPECT_EQ(SYS_NO_HANDLE, port_table[1].handle);
    EXPECT_EQ(1009, port_take_by_name("COM9"));
    EXPECT_EQ(1003, port_table[0].handle);
    clear_table();
}

// Whether case matters depends on the platform, so the expected handle follows what
// serial_port_same_name answers.
TEST(PortTakeByName, ComparesNamesAsThePlatformDoes) {
    clear_table();
    set_entry(0, "ttyACM0", 1, 1003);
    // Windows names are the system's own COM names, compared exactly; here a configured name arrives
    // upper-cased and still names the lower-case device.
    bool ignoring_case = serial_port_same_name("ttyACM0", "TTYACM0");
    EXPECT_EQ(ignoring_case ? 1003 : SYS_NO_HANDLE, port_take_by_name("TTYACM0"));
    EXPECT_FALSE(serial_port_same_name("ttyACM0", "ttyACM1"));
    EXPECT_TRUE(serial_port_same_name("COM4", "COM4"));
    clear_table();
}

// The first entry with id 5 is copied, so COM4 wins over COM5. An id with no entry leaves an empty
// string. The long name is cut to PORT_NAME_SIZE - 1 characters and still ends with a NUL.
TEST(PortNameById, CopiesTheFirstMatchCutToTheDestination) {
    clear_table();
    set_entry(0, "COM3", 1, SYS_NO_HANDLE);
    set_entry(1, "COM4", 5, SYS_NO_HANDLE);
    set_entry(2, "COM5", 5, SYS_NO_HANDLE);
    std::string long_name(PORT_ENTRY_NAME_SIZE - 1, 'N');
    set_entry(3, long_name.c_str(), 6, SYS_NO_HANDLE);
    char name[PORT_NAME_SIZE] = "old";
    port_name_by_id(5, name, sizeof name);
    EXPECT_STREQ("COM4", name);
    port_name_by_id(2, name, sizeof name);
    EXPECT_STREQ("", name);
    port_name_by_id(6, name, sizeof name);
    EXPECT_EQ(std::string(PORT_NAME_SIZE - 1, 'N'), name);
    clear_table();
}

// Writing zero bytes returns 0 even when there is no port handle.
TEST(SerialWrite, ZeroBytesWriteNothing) {
    serial_worker w{};
    w.serial_handle = SYS_NO_HANDLE;
    EXPECT_EQ(0, serial_write(&w, "{DET}", 0));
}

// Each failing open returns 0 and replaces the earlier 1234 with SYS_NO_HANDLE, so no stale handle
// survives. The 1000-character name fails in the same way as a missing port.
TEST(SerialOpen, AMissingOrImpossiblePortGivesZeroAndNoHandle) {
    std::string too_long(1000, 'C');
    for (const std::string &name : {std::string("COM250"), std::string("ttyTARVIK_NONE"), too_long}) {
        serial_worker w{};
        w.serial_handle = 1234;
        EXPECT_EQ(0, serial_open(&w, name.c_str(), SERIAL_BAUD)) << name.size();
        EXPECT_EQ(SYS_NO_HANDLE, w.serial_handle) << name.size();
    }
}

// A zero-initialised worker reads as not running.
TEST(SerialRun, SetsTheRunningFlag) {
    serial_worker w{};
    EXPECT_EQ(0, serial_running(&w));
    serial_run(&w);
    EXPECT_EQ(1, serial_running(&w));
}
