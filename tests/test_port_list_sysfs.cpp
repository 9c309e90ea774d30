// The Linux port list from fake sysfs trees laid out as the kernel lays them out: class entries are
// links into the device tree, a tty's "device" link points at the hardware, USB ids sit on the USB
// device above the interface.
#include "port_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using test_support::scratch_dir;
using test_support::write_file;

namespace {

typedef std::vector<std::pair<std::string, std::string>> attributes;

class fake_sysfs {
  public:
    fake_sysfs() : root_(dir_.path() / "sys") { fs::create_directories(root_ / "class" / "tty"); }

    // A device directory below devices/ with attribute files, as drivers publish them.
    void device(const std::string &path, const attributes &attrs = {}) {
        fs::path dir = root_ / "devices" / path;
        fs::create_directories(dir);
        for (auto &a : attrs)
            write_file(dir / a.first, a.second + "\n");
    }

    // A tty below the device at device_path (empty: a virtual one, without a device link).
    void tty(const std::string &name, const std::string &device_path, const attributes &attrs = {}) {
        std::string parent = device_path.empty() ? "virtual" : device_path;
        device(parent + "/tty/" + name, attrs);
        fs::create_directory_symlink("../../devices/" + parent + "/tty/" + name,
                                     root_ / "class" / "tty" / name);
        if (!device_path.empty())
            fs::create_directory_symlink("../..", root_ / "devices" / parent / "tty" / name / "device");
    }

    // The machine most tests start from: USB boards, a real UART, the 8250 placeholders and the
    // virtual terminals.
    void typical_pc() {
        const std::string hub = "pci0000:00/0000:00:14.0/usb1";
        device(hub + "/1-1", {{"idVendor", "2341"},
                              {"idProduct", "0042"},
                              {"product", "Arduino Mega 2560"},
                              {"serial", "75439333335351F0E1A1"}});
        device(hub + "/1-1/1-1:1.0");
        tty("ttyACM10", hub + "/1-1/1-1:1.0");
        device(hub + "/1-2", {{"idVendor", "1b4f"}, {"idProduct", "9206"}});
        device(hub + "/1-2/1-2:1.0", {{"interface", "CDC Abstract Control Model (ACM)"}});
        tty("ttyACM2", hub + "/1-2/1-2:1.0");
        device(hub + "/1-3", {{"idVendor", "0403"},
                              {"idProduct", "6001"},
                              {"product", "FT232R USB UART"},
                              {"serial", "A50285BI"}});
        device(hub + "/1-3/1-3:1.0/ttyUSB0", {{"port_number", "0"}});
        tty("ttyUSB0", hub + "/1-3/1-3:1.0/ttyUSB0");
        device("pnp0/00:05", {{"id", "PNP0501"}});
        device("pnp0/00:05/00:05:0/00:05:0.0");
        tty("ttyS0", "pnp0/00:05/00:05:0/00:05:0.0",
            {{"type", "4"}, {"port", "0x3F8"}, {"iomem_base", "0x0"}});
        for (const char *name : {"ttyS1", "ttyS2", "ttyS3"}) {
            device(std::string("platform/serial8250/serial8250:0/serial8250:0.") + name[4],
                   {{"modalias", "platform:serial8250"}});
            tty(name, std::string("platform/serial8250/serial8250:0/serial8250:0.") + name[4],
                {{"type", "0"}, {"port", "0x2F8"}});
        }
        for (const char *name : {"tty", "tty0", "tty1", "console", "ptmx", "ttyprintk"})
            tty(name, "");
    }

    std::vector<std::string> collect(int max_lines = 16) {
        char lines[16][PORT_LIST_LINE_SIZE];
        int count = port_list_collect_sysfs(root_.string().c_str(), lines, max_lines);
        return std::vector<std::string>(lines, lines + count);
    }

  private:
    scratch_dir dir_;
    fs::path root_;
};

} // namespace

TEST(PortListSysfs, ListsPortsWithHardwareBehindThemInNaturalOrder) {
    fake_sysfs sys;
    sys.typical_pc();
    EXPECT_EQ((std::vector<std::string>{
                  "ttyACM2 - CDC Abstract Control Model (ACM) - USB\\VID_1B4F&PID_9206\n",
                  "ttyACM10 - Arduino Mega 2560 - USB\\VID_2341&PID_0042\\75439333335351F0E1A1\n",
                  "ttyS0 - Serial port at 0x3F8 - PNP0501\n",
                  "ttyUSB0 - FT232R USB UART - USB\\VID_0403&PID_6001\\A50285BI\n",
              }),
              sys.collect());
    EXPECT_EQ((std::vector<std::string>{
                  "ttyACM2 - CDC Abstract Control Model (ACM) - USB\\VID_1B4F&PID_9206\n",
                  "ttyACM10 - Arduino Mega 2560 - USB\\VID_2341&PID_0042\\75439333335351F0E1A1\n",
              }),
              sys.collect(2));
}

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
        EXPECT_EQ(expected, sys.collect()) << "type '" << c.type << "'";
    }
}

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
              sys.collect());
}

TEST(PortListSysfs, NoTreeMeansNoPorts) {
    char lines[4][PORT_LIST_LINE_SIZE];
    EXPECT_EQ(0, port_list_collect_sysfs("/nonexistent-sysfs-root", lines, 4));
    fake_sysfs empty;
    EXPECT_TRUE(empty.collect().empty());
}
