// A stand-in for the configuration manager's CM_Open_DevNode_Key, built as cfgmgr32.dll beside the
// helper's port list test: Wine's own reports success without opening a key. It opens what Windows
// opens for CM_REGISTRY_HARDWARE, the device's hardware key, through SetupAPI.
// This is cfgmgr32 itself: its functions are defined here, not imported.
#define _CFGMGR32_
#include <windows.h>
#include <cfgmgr32.h>
#include <setupapi.h>

namespace {
typedef CONFIGRET(WINAPI *get_device_id_fn)(DEVINST, PSTR, ULONG, ULONG);
}

extern "C" __declspec(dllexport) CONFIGRET WINAPI
    CM_Open_DevNode_Key(DEVINST device, REGSAM access, ULONG profile, REGDISPOSITION disposition, PHKEY key,
                        ULONG flags) {
    if (!key || profile != 0 || disposition != RegDisposition_OpenExisting || flags != CM_REGISTRY_HARDWARE)
        return CR_INVALID_FLAG;
    // A device node number is only good with the device list that gave it: the device's instance id
    // names it for a list of its own.
    HMODULE setupapi = GetModuleHandleA("setupapi");
    auto get_device_id =
        setupapi ? (get_device_id_fn)(void *)GetProcAddress(setupapi, "CM_Get_Device_IDA") : nullptr;
    char instance[MAX_DEVICE_ID_LEN + 1];
    if (!get_device_id || get_device_id(device, instance, sizeof instance, 0) != CR_SUCCESS)
        return CR_NO_SUCH_DEVNODE;
    HDEVINFO devs = SetupDiCreateDeviceInfoList(nullptr, nullptr);
    if (devs == INVALID_HANDLE_VALUE) return CR_FAILURE;
    CONFIGRET result = CR_NO_SUCH_DEVNODE;
    SP_DEVINFO_DATA info;
    info.cbSize = sizeof info;
    if (SetupDiOpenDeviceInfoA(devs, instance, nullptr, 0, &info)) {
        HKEY opened = SetupDiOpenDevRegKey(devs, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, access);
        result = opened == INVALID_HANDLE_VALUE ? CR_NO_SUCH_REGISTRY_KEY : CR_SUCCESS;
        if (result == CR_SUCCESS) *key = opened;
    }
    SetupDiDestroyDeviceInfoList(devs);
    return result;
}
