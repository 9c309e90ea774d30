/*
 * Joins prefix and name, and refuses any result that snprintf had to cut.
 */
#include "serial_port.h"

#include <cstdio>

bool serial_port_device_path(char *path, int size, const char *prefix, const char *name) {
    int length = snprintf(path, (size_t)size, "%s%s", prefix, name);
    return length >= 0 && length < size;
}
