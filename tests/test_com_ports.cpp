// The helper's port list on Linux, from fake sysfs trees.
#include "com_ports.h"
#include "com_ports_posix.h"
#include "fake_sysfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using test_support::fake_sysfs;

namespace {

// The buffer's text split into lines, in name order (the system gives them in its own order).
std::vector<std::string> sorted_lines(const char *text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

int enumerate(const fake_sysfs &sys, char *buffer, int size) {
    return WriteComPortLines(OpenPortsDeviceListSysfs(sys.root().string().c_str()), buffer, size);
}

// One USB board at ttyACM0.
void one_board(fake_sysfs &sys) {
    sys.device("usb1/1-1", {{"idVendor", "2341"}, {"idProduct", "0043"}});
    sys.device("usb1/1-1/1-1:1.0");
    sys.tty("ttyACM0", "usb1/1-1/1-1:1.0");
}

} // namespace

TEST(ComPorts, ListsTheNamesOfPortsWithHardwareBehindThem) {
    fake_sysfs sys;
    sys.typical_pc();
    char buffer[2048];
    EXPECT_EQ(4, enumerate(sys, buffer, sizeof buffer));
    EXPECT_EQ((std::vector<std::string>{"ttyACM10", "ttyACM2", "ttyS0", "ttyUSB0"}), sorted_lines(buffer));
    EXPECT_EQ('\n', buffer[strlen(buffer) - 1]);
}

TEST(ComPorts, NeverWritesPastTheBuffer) {
    struct {
        int size;
        int count;
        const char *text; // nullptr: the buffer is not touched
    } cases[] = {
        {9, 1, "ttyACM0\n"}, // the line, its line feed and the NUL exactly
        {8, 0, nullptr},     // no room for the NUL: the line is left out
        {1, 0, nullptr},
        {0, 0, nullptr},
    };
    fake_sysfs sys;
    one_board(sys);
    for (auto c : cases) {
        char buffer[16];
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(c.count, enumerate(sys, buffer, c.size)) << "size " << c.size;
        std::string expected = c.text ? c.text : "";
        expected.push_back(c.text ? '\0' : '#');
        expected.append(sizeof buffer - expected.size(), '#');
        EXPECT_EQ(expected, std::string(buffer, sizeof buffer)) << "size " << c.size;
    }
}

TEST(ComPorts, NoPortLeavesTheBufferUntouched) {
    fake_sysfs sys;
    sys.tty("tty0", "");
    char buffer[8] = "keep";
    EXPECT_EQ(0, enumerate(sys, buffer, sizeof buffer));
    EXPECT_STREQ("keep", buffer);
}

TEST(ComPorts, WalksTheListOneNameAtATime) {
    fake_sysfs sys;
    one_board(sys);
    char name[COM_PORT_NAME_SIZE];
    EXPECT_EQ(0, NextComPortName(0, nullptr));
    sys_handle list = OpenPortsDeviceListSysfs(sys.root().string().c_str());
    EXPECT_EQ(-1, NextComPortName(list, nullptr));
    EXPECT_EQ(-1, NextComPortName(0, name));
    ASSERT_EQ(1, NextComPortName(list, name));
    EXPECT_STREQ("ttyACM0", name);
    EXPECT_EQ(0, NextComPortName(list, name)) << "the end, where the list is released";
}
