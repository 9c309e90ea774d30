/*
 * Writes the port list into the caller's buffer as newline-ended lines, resetting the walk
 * position first and walking the list to its end so that the list is released.
 */
#include "com_ports.h"

#include <cstring>

int EnumerateComPorts(char *buffer, int size) {
    return WriteComPortLines(OpenPortsDeviceList(), buffer, size);
}

int WriteComPortLines(sys_handle list, char *buffer, int size) {
    NextComPortName(0, nullptr);
    if (list == SYS_NO_HANDLE) return 0;
    int count = 0, used = 0;
    char name[COM_PORT_NAME_SIZE];
    // A name that does not fit is skipped rather than ending the loop, so the walk still reaches
    // the end where NextComPortName releases the list.
    while (NextComPortName(list, name) > 0) {
        int length = (int)strlen(name);
        // The line, its "\n" and the terminator after it.
        if (used + length + 2 > size) continue;
        memcpy(buffer + used, name, (size_t)length);
        used += length;
        buffer[used++] = '\n';
        buffer[used] = 0;
        count++;
    }
    return count;
}
