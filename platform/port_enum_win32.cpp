#include "port_enum.h"

#include <windows.h>
#include <setupapi.h>

#include <cstring>

namespace {

// The "Ports" device setup class (COM and LPT ports), {4D36E978-E325-11CE-BFC1-08002BE10318}.
const GUID ports_class = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

const DWORD text_size = PORT_ENUM_TEXT_MAX + 1;

// A string property of the device; false when it has none or it does not fit. Multi-strings (the
// hardware ids) yield their first string.
bool device_property(HDEVINFO devs, SP_DEVINFO_DATA *info, DWORD property, char *out) {
    memset(out, 0, text_size);
    DWORD type = 0;
    // Two NULs kept in reserve: the registry does not promise a terminated value.
    if (!SetupDiGetDeviceRegistryPropertyA(devs, info, property, &type, (BYTE *)out, text_size - 2, nullptr))
        return false;
    return (type == REG_SZ || type == REG_MULTI_SZ || type == REG_EXPAND_SZ) && out[0] != 0;
}

// The port's name as the driver published it for CreateFile ("COM3"), from the device's own key.
bool port_name(HDEVINFO devs, SP_DEVINFO_DATA *info, char *out, DWORD size) {
    HKEY key = SetupDiOpenDevRegKey(devs, info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return false;
    memset(out, 0, size);
    DWORD type = 0, bytes = size - 1;
    LONG rc = RegQueryValueExA(key, "PortName", nullptr, &type, (BYTE *)out, &bytes);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_SZ && out[0] != 0;
}

} // namespace

int port_enum(port_enum_proc proc, void *context) {
    HDEVINFO devs = SetupDiGetClassDevsA(&ports_class, nullptr, nullptr, DIGCF_PRESENT);
    if (devs == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    SP_DEVINFO_DATA info;
    info.cbSize = sizeof info;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(devs, i, &info); i++) {
        char name[text_size];
        if (!port_name(devs, &info, name, sizeof name)) continue;
        // The class also holds the parallel ports, which no board is attached to.
        if (_strnicmp(name, "LPT", 3) == 0) continue;
        char description[text_size], hardware_id[text_size];
        if (!device_property(devs, &info, SPDRP_FRIENDLYNAME, description) &&
            !device_property(devs, &info, SPDRP_DEVICEDESC, description))
            description[0] = 0;
        if (!device_property(devs, &info, SPDRP_HARDWAREID, hardware_id)) hardware_id[0] = 0;
        proc(context, name, description, hardware_id);
        count++;
    }
    SetupDiDestroyDeviceInfoList(devs);
    return count;
}
