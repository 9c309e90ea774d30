// The POSIX backend of the port enumeration (port_enum.h) on a sysfs tree of the caller's choice. Not
// built on Windows: only POSIX sources and the POSIX-only tests include it.
#pragma once

#include "port_enum.h"

// The POSIX backend reads the sysfs tree under sys_root ("/sys" for the real one); tests point it at
// a fake tree.
int port_enum_sysfs(const char *sys_root, port_enum_proc proc, void *context);
