// The hub's serial layer: the eight per-device records, the port table that discovery fills, the
// flags of device numbers the configuration mentions, and the port operations.
//
// Principles of operation: every port is opened (platform/serial_port.h) with the same fixed line
// settings (115200 8N1, no flow control) and time-outs, and each open ends with a 500 ms low pulse on
// DTR, which resets an Arduino-type board. A read of n bytes returns when n bytes came, at the first gap of
// 50 ms after a byte, or after 2n + 100 ms; a single write call gives up after 10n + 10 ms.
//
// Who touches what: `serial_workers` record n belongs to the device thread of device n once binding
// has started it; the configuration loader writes the records' `port_name` and frame sizes on every
// load, under config_lock (config.h), and the device thread reads them under it; binding writes
// `serial_handle`, `device_no` and `serial_thread_handle` once at start-up, and a device thread, once
// started, runs until the process ends (one whose port is missing looks for it until it is there).
// `running` and `reopen` are atomic. `port_table` and `port_mentioned` are used by the main
// thread only.
#pragma once

#include "serial_port.h"
#include "sys.h"

#include <atomic>

#define SERIAL_WORKERS 8
#define PORT_TABLE_SIZE 8
// A COM port name with its terminator; longer configured names are cut.
#define PORT_NAME_SIZE 80
// A port lister line holds at most 259 characters, so a name never needs more.
#define PORT_ENTRY_NAME_SIZE 264
#define SERIAL_BAUD 115200

struct serial_worker {
    sys_handle serial_thread_handle; // the device thread; -1 when none was started
    sys_handle serial_handle;        // the open port, -1 when the device has none
    std::atomic<int> running;        // the device thread's loop runs while it is 1
    std::atomic<int> reopen;         // set when the port is gone (a failed read or LED frame write)
    char port_name[PORT_NAME_SIZE];  // such as COM5; empty = no port
    int device_no;
    int frame_count;       // output sends so far; odd sends are 7-segment frames, even ones LED frames
    int idle_count;        // passes of the device thread since its last send
    int numeric_outs_max;  // 7-segment characters per frame; 0 means 128
    int discrete_outs_max; // LEDs per frame; 0 means 64
};

struct port_entry {
    char name[PORT_ENTRY_NAME_SIZE]; // empty = free entry; the first free entry ends the table
    int device_id;                   // from the board's detection answer, -1 for none
    sys_handle handle;               // held open by discovery, -1 when closed or taken by a worker
};

extern serial_worker serial_workers[SERIAL_WORKERS];
extern port_entry port_table[PORT_TABLE_SIZE];
extern int port_mentioned[SERIAL_WORKERS];

// Marks device n as named by a DEVICE section; anything outside 0..7 is ignored.
void port_mark_mentioned(int n);
void port_clear_mentioned();
// The name of the first entry whose device id is device_id, cut to fit size bytes; empty when none.
void port_name_by_id(int device_id, char *dest, int size);
// Hands over the handle of the first entry with that name (serial_port_same_name), once: the entry's
// handle becomes -1. -1 when no entry has that name.
sys_handle port_take_by_name(const char *name);
// Closes every handle the table still holds.
void port_close_unclaimed();

// Opens the port (a COM name, or on POSIX a name under /dev or a path starting with "/") with the
// hub's line settings and time-outs, then pulses DTR. The handle goes into sws->serial_handle; 1 when
// the port is open and set up, else 0 with serial_handle -1 (a half-set-up port is closed again).
int serial_open(serial_worker *sws, const char *port_name, int baud);
// count when every byte went out; 0 for a count of 0 or when one write call wrote nothing.
int serial_write(serial_worker *sws, const char *bytes, int count);
// One read of up to size bytes under the time-outs above: the bytes read, 0 on time-out or failure.
// A failed read means the port is gone (unplugged, hung up): it sets sws->reopen, after the time-out.
int serial_read(serial_worker *sws, char *buffer, int size);
// Closes the record's port, if it has one, and sets serial_handle to -1.
void serial_close(serial_worker *sws);
void serial_run(serial_worker *sws);
int serial_running(serial_worker *sws);
