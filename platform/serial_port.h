// A serial port on a plain handle: open by name with line settings and time-outs, read, write, DTR,
// close. No tables and no policy: the hub keeps its per-board records and its reset pulse on top of
// this, the helper its Serial class.
//
// Both backends promise the rule of the Windows driver's time-outs (COMMTIMEOUTS), which the POSIX
// backend reproduces with poll() on a non-blocking descriptor: a read of n bytes returns when n bytes
// came, when after a byte no further byte came for read_interval_ms, or when read_total_per_byte_ms *
// n + read_total_constant_ms have passed since it began, whichever is first; a time of 0 is not
// applied (all three 0: the read waits for n bytes). A write call gives up after
// write_total_per_byte_ms * n + write_total_constant_ms (both 0: no limit). No read outlasts its total
// time-out, so a reader thread stops by a flag that it tests between reads: set the flag, join the
// thread, then close the port. Closing a port that another thread is reading is not supported (on
// POSIX the descriptor number could already name another file by the time the read polls it).
//
// A name is a COM port name on Windows ("COM5", opened as \\.\COM5). On POSIX it is a device under
// /dev ("ttyACM0") or a path starting with "/"; a name that does not exist as written is looked up
// ignoring case, one path component at a time, since Windows names are case-insensitive and
// configured names may arrive upper-cased.
#pragma once

#include "sys.h"

struct serial_port_settings {
    int baud;      // 1200 ... 921600; POSIX knows only the standard rates
    int stop_bits; // 1 or 2; always 8 data bits, no parity, no flow control of either kind
    unsigned read_interval_ms;
    unsigned read_total_per_byte_ms;
    unsigned read_total_constant_ms;
    unsigned write_total_per_byte_ms;
    unsigned write_total_constant_ms;
    // Windows: once the line settings are taken, set the same DCB a second time, for a driver that
    // applied only part of it at the first call; the first call's result decides, the second's is not
    // looked at. The helper has always done so, the hub never; POSIX sets the line once.
    bool set_line_twice = false;
};

// Opens the port and sets it up, with DTR and RTS off; the handle, or SYS_NO_HANDLE when the port
// cannot be opened or refuses the settings (a half-set-up port is closed again). A port is open once
// at a time: an open of a port that is open already (in this or another program) fails. A name too long for
// any port is not opened at all, as a cut name could name another port.
sys_handle serial_port_open(const char *name, const serial_port_settings *settings);
// One read of up to size bytes under the time-outs: the bytes read, 0 when the time-out passed with
// nothing, -1 when the read failed (the board was unplugged, the port hung up). A failed read returns
// at once.
int serial_port_read(sys_handle port, char *buffer, int size);
// One write call under the write time-out: the bytes that went out (0 when the time-out passed first),
// -1 when the call failed.
int serial_port_write(sys_handle port, const char *bytes, int count);
// Sets DTR on or off: 1 when the driver did it, 0 when it refused (a pseudo-terminal has no modem
// lines; Wine's ports refuse it too).
int serial_port_set_dtr(sys_handle port, bool on);
// Whether the port has modem lines that a DTR pulse can reach. Pseudo-terminals have none; on Windows
// the driver is always asked, so this is always true there.
bool serial_port_has_modem_lines(sys_handle port);
// Closes a port; SYS_NO_HANDLE is ignored.
void serial_port_close(sys_handle port);

// Whether two port names name the same port: exactly on Windows, where the names are the system's
// own COM names; ignoring case on POSIX, where device names are lower case but a configured name may
// arrive upper-cased, as serial_port_open finds it.
bool serial_port_same_name(const char *a, const char *b);

// The device path that serial_port_open opens for a name ("\\.\COM3"; "/dev/ttyACM0", or the name
// itself when it is a path; on POSIX before the look-up that ignores case), for messages about the
// port; false when it does not fit size bytes.
bool serial_port_path(char *path, int size, const char *name);

// The backends' common part: the device path for a name, prefix (such as "\\.\") and name joined;
// false when it does not fit size bytes.
bool serial_port_device_path(char *path, int size, const char *prefix, const char *name);
