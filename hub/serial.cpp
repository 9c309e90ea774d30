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
        if (serial_port_same_name(entry.name, name)) {
            sys_handle handle = entry.handle;
            entry.handle = SYS_NO_HANDLE;
            return handle;
        }
    return SYS_NO_HANDLE;
}

void port_close_unclaimed() {
    for (port_entry &entry : port_table)
        if (entry.handle != SYS_NO_HANDLE) {
            serial_port_close(entry.handle);
            entry.handle = SYS_NO_HANDLE;
        }
}

namespace {

const unsigned read_interval_ms = 50;
const unsigned read_total_per_byte_ms = 2;
const unsigned read_total_constant_ms = 100;
const unsigned write_total_per_byte_ms = 10;
const unsigned write_total_constant_ms = 10;
const unsigned dtr_pulse_ms = 500;

// 8N1 at the rate; a one-byte read gives up after 102 ms, a long read at the first 50 ms gap between
// bytes.
serial_port_settings hub_line(int baud) {
    serial_port_settings s;
    s.baud = baud;
    s.stop_bits = 1;
    s.read_interval_ms = read_interval_ms;
    s.read_total_per_byte_ms = read_total_per_byte_ms;
    s.read_total_constant_ms = read_total_constant_ms;
    s.write_total_per_byte_ms = write_total_per_byte_ms;
    s.write_total_constant_ms = write_total_constant_ms;
    return s;
}

} // namespace

int serial_open(serial_worker *sws, const char *port_name, int baud) {
    serial_port_settings settings = hub_line(baud);
    sws->serial_handle = serial_port_open(port_name, &settings);
    if (sws->serial_handle == SYS_NO_HANDLE) return 0;
    // The reset pulse of an Arduino-type board. Drivers without DTR control refuse it; the port still
    // works, so the results are not looked at. A port without modem lines at all (a pseudo-terminal)
    // has no board to reset: it opens all the same, without the wait.
    if (serial_port_has_modem_lines(sws->serial_handle)) {
        serial_port_set_dtr(sws->serial_handle, false);
        sys_sleep_ms(dtr_pulse_ms);
        serial_port_set_dtr(sws->serial_handle, true);
    }
    return 1;
}

int serial_write(serial_worker *sws, const char *bytes, int count) {
    if (count <= 0) return 0;
    int done = 0;
    while (done < count) {
        int n = serial_port_write(sws->serial_handle, bytes + done, count - done);
        if (n <= 0) return 0;
        done += n;
    }
    return count;
}

int serial_read(serial_worker *sws, char *buffer, int size) {
    if (size <= 0) return 0;
    uint64_t start = sys_now_ms();
    int n = serial_port_read(sws->serial_handle, buffer, size);
    if (n >= 0) return n;
    // The port is gone (the board was unplugged): only opening it again brings the board back, and a
    // board that never needs an LED frame would otherwise never get there.
    sws->reopen = 1;
    // It also fails every read at once: keep to the read time-out, so that a caller polling it does
    // not spin.
    uint64_t timeout = (uint64_t)read_total_per_byte_ms * (unsigned)size + read_total_constant_ms;
    uint64_t spent = sys_now_ms() - start;
    if (spent < timeout) sys_sleep_ms((unsigned)(timeout - spent));
    return 0;
}

void serial_close(serial_worker *sws) {
    serial_port_close(sws->serial_handle);
    sws->serial_handle = SYS_NO_HANDLE;
}

void serial_run(serial_worker *sws) {
    sws->running = 1;
}

int serial_running(serial_worker *sws) {
    return sws->running;
}
