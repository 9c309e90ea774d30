// The serial ports of this machine from the system's own device records: SetupAPI's "Ports" class on
// Windows (the name the driver published for CreateFile, "COM3"; parallel ports left out), the tty
// class of sysfs on POSIX (ports backed by hardware only: no virtual terminals, no pseudo-terminals,
// no 8250 lines without a UART).
//
// Callers: the hub's port lister (hub/port_list.*), which formats and orders the lines, and the
// helper's port list. Both backends report each port once, in the order the system gives them,
// with texts that are NUL-terminated and at most PORT_ENUM_TEXT_MAX characters (longer ones are cut,
// names too long are not reported). A port without a description or id gets an empty text or the
// backend's own fallback ("n/a", "Serial port"). The description is a USB product string or the
// driver's friendly name; the id is the hardware id in the Windows form (USB\VID_2341&PID_0043\serial)
// or the bus's own id of the device.
#pragma once

#define PORT_ENUM_TEXT_MAX 255

typedef void (*port_enum_proc)(void *context, const char *name, const char *description, const char *id);

// Calls proc once per serial port that is present; the number of ports reported, 0 when there are
// none or the system's records cannot be read.
int port_enum(port_enum_proc proc, void *context);
