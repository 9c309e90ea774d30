// The helper's port list on Windows, from devices of the "Ports" class that the test registers.
#include "com_ports.h"
#include "fake_ports_win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using test_support::fake_ports;

TEST(ComPortsWin32, ListsComPortsInDeviceListOrderAndSkipsOthers) {
    fake_ports ports({
        {"COM3", "Arduino Uno (COM3)", "Arduino Uno", "USB\\VID_2341&PID_0043"},
        {"LPT1", "Printer Port (LPT1)", "Printer Port", "LPT"},
        {"COM10", nullptr, "Communications Port", "PNP0501"},
    });
    char buffer[2048];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(2, EnumerateComPorts(buffer, sizeof buffer));
    EXPECT_EQ(std::string("COM3\nCOM10\n\0#", 13), std::string(buffer, 13));
    // Room for the first line only: the second is left out, the text still ends.
    char small[8];
    memset(small, '#', sizeof small);
    EXPECT_EQ(1, EnumerateComPorts(small, 6));
    EXPECT_EQ(std::string("COM3\n\0##", 8), std::string(small, sizeof small));
}

TEST(ComPortsWin32, NoPortLeavesTheBufferUntouched) {
    char buffer[8] = "keep";
    EXPECT_EQ(0, EnumerateComPorts(buffer, sizeof buffer));
    EXPECT_STREQ("keep", buffer);
}
