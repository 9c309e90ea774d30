#include "serial.h"

#include <cstring>

// Handles start as "none": binding sets them all, but nothing may ever mistake a zero for an open port
// (on POSIX descriptor 0 is standard input).
#define NO_WORKER                                                                                            \
    { SYS_NO_HANDLE, SYS_NO_HANDLE, {0}, {0}, "", 0, 0, 0, 0, 0 }
serial_worker serial_workers[SERIAL_WORKERS] = {NO_WORKER, NO_WORKER, NO_WORKER, NO_WORKER,
                                                NO_WORKER, NO_WORKER, NO_WORKER, NO_WORKER};

#define FREE_ENTRY                                                                                           \
    { "", -1, SYS_NO_HANDLE }
port_entry port_table[PORT_TABLE_SIZE] = {FREE_ENTRY, FREE_ENTRY, FREE_ENTRY, FREE_ENTRY,
                                          FREE_ENTRY, FREE_ENTRY, FREE_ENTRY, FREE_ENTRY};

int port_mentioned[SERIAL_WORKERS];

void port_mark_mentioned(int n) {
    if ((unsigned)n < SERIAL_WORKERS) port_mentioned[n] = 1;
}

void port_clear_mentioned() {
    for (int &flag : port_mentioned)
        flag = 0;
}

void port_name_by_id(int device_id, char *dest, int size) {
    if (size <= 0) return;
    dest[0] = 0;
    for (const port_entry &entry : port_table)
        if (entry.device_id == device_id) {
            // A lister name may be longer than a record's port name: cut, never overrun.
            size_t n = strnlen(entry.name, (size_t)size - 1);
            memcpy(dest, entry.name, n);
            dest[n] = 0;
            return;
        }
}

sys_handle port_take_by_name(const char *name) {
    for (port_entry &entry : port_table)
        if (serial_same_port(entry.name, name)) {
            sys_handle handle = entry.handle;
            entry.handle = SYS_NO_HANDLE;
            return handle;
        }
    return SYS_NO_HANDLE;
}

void port_close_unclaimed() {
    for (port_entry &entry : port_table)
        if (entry.handle != SYS_NO_HANDLE) {
            serial_close_handle(entry.handle);
            entry.handle = SYS_NO_HANDLE;
        }
}

void serial_close(serial_worker *sws) {
    serial_close_handle(sws->serial_handle);
    sws->serial_handle = SYS_NO_HANDLE;
}

void serial_run(serial_worker *sws) {
    sws->running = 1;
}

int serial_running(serial_worker *sws) {
    return sws->running;
}
