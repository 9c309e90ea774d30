// Serial ports with hardware behind them, as the system's device records list them. The list is
// taken whole when it is opened and walked as the Windows device list is.
#include "com_ports_posix.h"

#include "port_enum_posix.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

size_t ComPortIndex = 0;

void add_name(void *context, const char *name, const char *, const char *) {
    auto *names = (std::vector<std::string> *)context;
    if (strlen(name) < COM_PORT_NAME_SIZE) names->push_back(name);
}

} // namespace

sys_handle OpenPortsDeviceListSysfs(const char *sys_root) {
    auto *names = new (std::nothrow) std::vector<std::string>;
    if (!names) return SYS_NO_HANDLE;
    port_enum_sysfs(sys_root, add_name, names);
    return (sys_handle)names;
}

sys_handle OpenPortsDeviceList() {
    return OpenPortsDeviceListSysfs("/sys");
}

int NextComPortName(sys_handle list, char *name) {
    if (!list && !name) {
        ComPortIndex = 0;
        return 0;
    }
    if (!list || !name) return -1;
    if (list == SYS_NO_HANDLE) return 0;
    auto *names = (std::vector<std::string> *)list;
    if (ComPortIndex >= names->size()) {
        delete names;
        return 0;
    }
    strcpy(name, (*names)[ComPortIndex++].c_str());
    return 1;
}
