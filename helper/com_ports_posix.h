// The helper's port list (com_ports.h) from a sysfs tree of the caller's choice. Not built on
// Windows: only POSIX sources and the POSIX-only tests include it.
#pragma once

#include "com_ports.h"

// The list read from the sysfs tree under sys_root ("/sys" for the real one); tests point it at a
// fake tree.
sys_handle OpenPortsDeviceListSysfs(const char *sys_root);
