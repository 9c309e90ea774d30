// The Windows port list from devices of the "Ports" class that the test registers itself and removes
// again.
#include "fake_ports_win32.h"
#include "port_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using test_support::fake_ports;
using test_support::marker;

namespace {

// Collects the system's real port list and keeps only the lines that contain marker, so ports
// already on the machine do not change the result.
std::vector<std::string> own_lines() {
    char lines[64][PORT_LIST_LINE_SIZE];
    int count = port_list_collect(lines, 64);
    std::vector<std::string> own;
    for (int i = 0; i < count; i++)
        if (strstr(lines[i], marker)) own.push_back(lines[i]);
    return own;
}

} // namespace

// Only COM names are listed, so LPT3 and the nameless device are left out. COM9 has no friendly
// name and takes the Communications Port text instead. Each id appears with a TARVIKTEST prefix.
TEST(PortListWin32, ListsTheComPortsOfThePortsClassInNaturalOrder) {
    {
        fake_ports ports({
            {"COM17", "Arduino Mega 2560 (COM17)", "Arduino Mega 2560", "USB\\VID_2341&PID_0042"},
            {"LPT3", "Printer Port (LPT3)", "Printer Port", "LPT"},
            {"COM9", nullptr, "Communications Port", "PNP0501"},
            {nullptr, "A port without a name", "Unnamed", "NONAME"},
        });
        EXPECT_EQ((std::vector<std::string>{
                      "COM9 - Communications Port - TARVIKTEST\\PNP0501\n",
                      "COM17 - Arduino Mega 2560 (COM17) - TARVIKTEST\\USB\\VID_2341&PID_0042\n",
                  }),
                  own_lines());
    }
    // fake_ports went out of scope at the end of the block above, so none of its devices may still
    // be listed.
    EXPECT_TRUE(own_lines().empty()) << "the test's devices were not removed";
}
