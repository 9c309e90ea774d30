// A fake sysfs tree laid out as the kernel lays it out, for the port lists' tests: class entries are
// links into the device tree, a tty's "device" link points at the hardware, USB ids sit on the USB
// device above the interface.
#pragma once

#include "test_support.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

typedef std::vector<std::pair<std::string, std::string>> attributes;

class fake_sysfs {
  public:
    fake_sysfs() : root_(dir_.path() / "sys") {
        std::filesystem::create_directories(root_ / "class" / "tty");
    }

    // A device directory below devices/ with attribute files, as drivers publish them.
    void device(const std::string &path, const attributes &attrs = {}) {
        std::filesystem::path dir = root_ / "devices" / path;
        std::filesystem::create_directories(dir);
        for (auto &a : attrs)
            write_file(dir / a.first, a.second + "\n");
    }

    // A tty below the device at device_path (empty: a virtual one, without a device link).
    void tty(const std::string &name, const std::string &device_path, const attributes &attrs = {}) {
        std::string parent = device_path.empty() ? "virtual" : device_path;
        device(parent + "/tty/" + name, attrs);
        std::filesystem::create_directory_symlink("../../devices/" + parent + "/tty/" + name,
                                                  root_ / "class" / "tty" / name);
        if (!device_path.empty())
            std::filesystem::create_directory_symlink("../..",
                                                      root_ / "devices" / parent / "tty" / name / "device");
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

    const std::filesystem::path &root() const { return root_; }

  private:
    scratch_dir dir_;
    std::filesystem::path root_;
};

} // namespace test_support
