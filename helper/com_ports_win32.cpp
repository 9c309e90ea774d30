// COM ports from SetupAPI's "Ports" class, each device's "portname" read from its hardware key. The
// configuration manager's CM_Open_DevNode_Key is taken from cfgmgr32 at run time.
#include "com_ports.h"

#include <windows.h>
#include <cfgmgr32.h>
#include <setupapi.h>

#include <cstdlib>
#include <cstring>

namespace {

typedef CONFIGRET(WINAPI *open_dev_node_key_fn)(DEVINST, REGSAM, ULONG, REGDISPOSITION, PHKEY, ULONG);

DWORD ComPortIndex = 0;
HMODULE cfgmgr32 = nullptr;
open_dev_node_key_fn CM_Open_DevNode_Key_ptr = nullptr;

void release_cfgmgr32() {
    if (cfgmgr32) FreeLibrary(cfgmgr32);
    cfgmgr32 = nullptr;
    CM_Open_DevNode_Key_ptr = nullptr;
}

// Every end of a walk, also an early one, releases the list and the library.
int end_of_list(HDEVINFO devs) {
    if (devs != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(devs);
    release_cfgmgr32();
    return 0;
}

} // namespace

sys_handle OpenPortsDeviceList() {
    DWORD count = 0;
    SetupDiClassGuidsFromNameA("Ports", nullptr, 0, &count);
    if (count == 0) return SYS_NO_HANDLE;
    GUID *guids = (GUID *)calloc(count, sizeof(GUID));
    if (!guids) return SYS_NO_HANDLE;
    HDEVINFO devs = INVALID_HANDLE_VALUE;
    if (SetupDiClassGuidsFromNameA("Ports", guids, count, &count) && count > 0)
        devs = SetupDiGetClassDevsA(&guids[0], nullptr, nullptr, DIGCF_PRESENT);
    free(guids);
    return devs == INVALID_HANDLE_VALUE ? SYS_NO_HANDLE : (sys_handle)devs;
}

int NextComPortName(sys_handle list, char *name) {
    if (!list && !name) {
        ComPortIndex = 0;
        return 0;
    }
    if (!list || !name) return -1;
    HDEVINFO devs = (HDEVINFO)list;
    if (!CM_Open_DevNode_Key_ptr) {
        cfgmgr32 = LoadLibraryA("cfgmgr32");
        if (cfgmgr32)
            CM_Open_DevNode_Key_ptr =
                (open_dev_node_key_fn)(void *)GetProcAddress(cfgmgr32, "CM_Open_DevNode_Key");
        if (!CM_Open_DevNode_Key_ptr) return end_of_list(devs);
    }
    for (;;) {
        SP_DEVINFO_DATA info;
        info.cbSize = sizeof info;
        if (!SetupDiEnumDeviceInfo(devs, ComPortIndex, &info)) return end_of_list(devs);
        // Some implementations report success without giving a key.
        HKEY key = nullptr;
        if (CM_Open_DevNode_Key_ptr(info.DevInst, KEY_READ, 0, RegDisposition_OpenExisting, &key,
                                    CM_REGISTRY_HARDWARE) != CR_SUCCESS ||
            !key)
            return end_of_list(devs);
        // Up to six characters (COM999) with a terminator; one byte more than the query may fill, so
        // that a value stored without its NUL still ends.
        char port[8] = {0};
        DWORD size = 7;
        LONG rc = RegQueryValueExA(key, "portname", nullptr, nullptr, (BYTE *)port, &size);
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS) return end_of_list(devs);
        ComPortIndex++;
        if (_strnicmp(port, "com", 3) == 0) {
            if (atoi(port + 3) <= 0) return end_of_list(devs);
            strcpy(name, port);
            return 1;
        }
        // Any other port of the class, such as a printer port.
    }
}
