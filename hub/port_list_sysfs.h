// The port lister's lines (port_list.h) from a sysfs tree of the caller's choice. Not built on
// Windows: only POSIX sources and the POSIX-only tests include it.
#pragma once

#include "port_list.h"

// The lines of the sysfs tree under sys_root ("/sys" for the real one); tests point it at a fake
// tree.
int port_list_collect_sysfs(const char *sys_root, char lines[][PORT_LIST_LINE_SIZE], int max_lines);
