// The Linux port list from fake sysfs trees.
#include "fake_sysfs.h"
#include "port_list.h"
#include "port_list_sysfs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using test_support::fake_sysfs;

namespace {

// Runs the sysfs collector on the fake tree's root. The buffer holds 16 lines, so max_lines must
// stay at 16 or below, and only the returned count of lines is kept.
std::vector<std::string> collect(const fake_sysfs &sys, int max_lines = 16) {
    char lines[16][PORT_LIST_LINE_SIZE];
    int count = port_list_collect_sysfs(sys.root().string().c_str(), lines, max_lines);
    return std::vector<std::string>(lines, lines + count);
}

} // namespace

// Names sort naturally: ttyACM2 comes before ttyACM10, and the ACM, S and USB families follow the
// order of their letters. With room for only two lines, the two lowest names in that order are
// kept.
TEST(PortListSysfs, ListsPortsWithHardwareBehindThemInNaturalOrder) {
    fake_sysfs sys;
    sys.typical_pc();
    EXPECT_EQ((std::vector<std::string>{
                  "ttyACM2 - CDC Abstract Control Model (ACM) - USB\\VID_1B4F&PID_9206\n",
                  "ttyACM10 - Arduino Mega 2560 - USB\\VID_2341&PID_0042\\75439333335351F0E1A1\n",
                  "ttyS0 - Serial port at 0x3F8 - PNP0501\n",
                  "ttyUSB0 - FT232R USB UART - USB\\VID_0403&PID_6001\\A50285BI\n",
              }),
              collect(sys));
    EXPECT_EQ((std::vector<std::string>{
                  "ttyACM2 - CDC Abstract Control Model (ACM) - USB\\VID_1B4F&PID_9206\n",
                  "ttyACM10 - Arduino Mega 2560 - USB\\VID_2341&PID_0042\\75439333335351F0E1A1\n",
              }),
              collect(sys, 2));
}

// A serial-core tty is listed only when its type is 4 or 1. A type of 0, an empty type or a
// non-numeric type drops it. With port 0x0 the description shows the iomem_base address, and the
// id is the device's modalias.
TEST(PortListSysfs, SerialCorePortsNeedAKnownUartType) {
    struct {
        const char *type;
        bool listed;
    } cases[] = {{"4", true}, {"1", true}, {"0", false}, {"", false}, {"x", false}};
    for (auto c : cases) {
        fake_sysfs sys;
        sys.device("platform/fe215040.serial", {{"modalias", "of:NserialT(null)Cbrcm,bcm2835-aux-uart"}});
        sys.tty("ttyS1", "platform/fe215040.serial",
                {{"type", c.type}, {"port", "0x0"}, {"iomem_base", "0xFE215040"}});
        std::vector<std::string> expected;
        if (c.listed)
            expected.push_back(
                "ttyS1 - Serial port at 0xFE215040 - of:NserialT(null)Cbrcm,bcm2835-aux-uart\n");
        EXPECT_EQ(expected, collect(sys)) << "type '" << c.type << "'";
    }
}

// The ids come from the USB device above the interface, with the hex digits upper-cased. Without a
// product string the description falls back to USB serial port. The carriage return in the product
// becomes a space, so the port stays on one line.
TEST(PortListSysfs, DescribesUsbPortsWithWhateverTheDeviceOffers) {
    fake_sysfs sys;
    // No product, interface or serial strings: the ids alone.
    sys.device("usb2/2-1", {{"idVendor", "10c4"}, {"idProduct", "ea60"}});
    sys.device("usb2/2-1/2-1:1.0/ttyUSB3");
    sys.tty("ttyUSB3", "usb2/2-1/2-1:1.0/ttyUSB3");
    // A product string that tries to start a line of its own.
    sys.device("usb2/2-2", {{"idVendor", "2341"}, {"idProduct", "0043"}, {"product", "Uno\rttyS9 - x - y"}});
    sys.device("usb2/2-2/2-2:1.0");
    sys.tty("ttyACM0", "usb2/2-2/2-2:1.0");
    EXPECT_EQ((std::vector<std::string>{
                  "ttyACM0 - Uno ttyS9 - x - y - USB\\VID_2341&PID_0043\n",
                  "ttyUSB3 - USB serial port - USB\\VID_10C4&PID_EA60\n",
              }),
              collect(sys));
}

// A missing root and an empty tree both give zero lines.
TEST(PortListSysfs, NoTreeMeansNoPorts) {
    char lines[4][PORT_LIST_LINE_SIZE];
    EXPECT_EQ(0, port_list_collect_sysfs("/nonexistent-sysfs-root", lines, 4));
    fake_sysfs empty;
    EXPECT_TRUE(collect(empty).empty());
}
