// Devices of the "Ports" setup class that a test registers for its own life, for the Windows port
// lists' tests. Registering devices needs an administrator; the tests are meant for Wine, whose own
// COM ports (the dosdevices and the serial device map) have no device records that SetupAPI would
// report. Tests that register ports must not run side by side (ctest RESOURCE_LOCK ports_class).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <setupapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace test_support {

const GUID ports_class = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
// Every id registered here starts with this, so the test finds its own lines among any others.
const char marker[] = "TARVIKTEST\\";

struct fake_port {
    const char *port_name; // nullptr: no PortName value
    const char *friendly_name;
    const char *device_desc;
    const char *hardware_id;
};

// Registers the devices for the life of the object.
class fake_ports {
  public:
    explicit fake_ports(const std::vector<fake_port> &ports) {
        set_ = SetupDiCreateDeviceInfoList(&ports_class, nullptr);
        int n = 0;
        for (auto &p : ports) {
            char instance[64];
            snprintf(instance, sizeof instance, "PORTS\\TARVIKTEST\\%lu_%d", GetCurrentProcessId(), n++);
            SP_DEVINFO_DATA info;
            info.cbSize = sizeof info;
            if (!SetupDiCreateDeviceInfoA(set_, instance, &ports_class, p.device_desc, nullptr, 0, &info)) {
                ADD_FAILURE() << "cannot create " << instance << ": error " << GetLastError();
                continue;
            }
            std::string ids = std::string(marker) + p.hardware_id;
            ids.push_back(0); // a multi-string: "TARVIKTEST\\x\0TARVIKTEST\\y\0\0"
            ids += std::string(marker) + "SECOND";
            ids.push_back(0);
            SetupDiSetDeviceRegistryPropertyA(set_, &info, SPDRP_HARDWAREID, (const BYTE *)ids.data(),
                                              (DWORD)ids.size() + 1);
            if (p.friendly_name)
                SetupDiSetDeviceRegistryPropertyA(set_, &info, SPDRP_FRIENDLYNAME,
                                                  (const BYTE *)p.friendly_name,
                                                  (DWORD)strlen(p.friendly_name) + 1);
            if (!SetupDiRegisterDeviceInfo(set_, &info, 0, nullptr, nullptr, nullptr)) {
                ADD_FAILURE() << "cannot register " << instance << ": error " << GetLastError();
                continue;
            }
            devices_.push_back(info);
            HKEY key = SetupDiCreateDevRegKeyA(set_, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
            if (key == INVALID_HANDLE_VALUE) {
                ADD_FAILURE() << "no device key for " << instance;
                continue;
            }
            if (p.port_name)
                RegSetValueExA(key, "PortName", 0, REG_SZ, (const BYTE *)p.port_name,
                               (DWORD)strlen(p.port_name) + 1);
            RegCloseKey(key);
        }
    }
    ~fake_ports() {
        for (auto &info : devices_)
            SetupDiRemoveDevice(set_, &info);
        SetupDiDestroyDeviceInfoList(set_);
    }

  private:
    HDEVINFO set_;
    std::vector<SP_DEVINFO_DATA> devices_;
};

} // namespace test_support
