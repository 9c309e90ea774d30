// Serial ports through the Windows communications API.
#include "serial_port.h"

#include <windows.h>

#include <cstring>

namespace {

// Room for "\\.\" and the longest name a port lister line can hold.
const int path_size = 272;

HANDLE handle_of(sys_handle port) {
    return (HANDLE)port;
}

} // namespace

bool serial_port_path(char *path, int size, const char *name) {
    return serial_port_device_path(path, size, "\\\\.\\", name);
}

sys_handle serial_port_open(const char *name, const serial_port_settings *settings) {
    char path[path_size];
    if (!serial_port_path(path, sizeof path, name)) return SYS_NO_HANDLE;
    if (settings->stop_bits != 1 && settings->stop_bits != 2) return SYS_NO_HANDLE;
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return SYS_NO_HANDLE;

    DCB dcb;
    ZeroMemory(&dcb, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    // Only what the boards need changes; everything else stays as the driver reported it.
    bool ok = GetCommState(h, &dcb) != 0;
    dcb.BaudRate = (DWORD)settings->baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = settings->stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    ok = ok && SetCommState(h, &dcb);
    if (ok && settings->set_line_twice) SetCommState(h, &dcb);

    COMMTIMEOUTS timeouts;
    timeouts.ReadIntervalTimeout = settings->read_interval_ms;
    timeouts.ReadTotalTimeoutMultiplier = settings->read_total_per_byte_ms;
    timeouts.ReadTotalTimeoutConstant = settings->read_total_constant_ms;
    timeouts.WriteTotalTimeoutMultiplier = settings->write_total_per_byte_ms;
    timeouts.WriteTotalTimeoutConstant = settings->write_total_constant_ms;
    ok = ok && SetCommTimeouts(h, &timeouts);
    // A handle was obtained but the port could not be set up: close it, or every retry of a reopen
    // loop would leak one.
    if (!ok) {
        CloseHandle(h);
        return SYS_NO_HANDLE;
    }
    return (sys_handle)h;
}

int serial_port_write(sys_handle port, const char *bytes, int count) {
    if (count <= 0) return 0;
    DWORD written = 0;
    // A write time-out reports success with fewer bytes; only the count tells.
    if (!WriteFile(handle_of(port), bytes, (DWORD)count, &written, nullptr) && written == 0) return -1;
    return (int)written;
}

int serial_port_read(sys_handle port, char *buffer, int size) {
    if (size <= 0) return 0;
    DWORD got = 0;
    if (!ReadFile(handle_of(port), buffer, (DWORD)size, &got, nullptr)) return -1;
    return (int)got;
}

int serial_port_set_dtr(sys_handle port, bool on) {
    return EscapeCommFunction(handle_of(port), on ? SETDTR : CLRDTR) ? 1 : 0;
}

bool serial_port_has_modem_lines(sys_handle) {
    return true;
}

void serial_port_close(sys_handle port) {
    if (port != SYS_NO_HANDLE) CloseHandle(handle_of(port));
}

bool serial_port_same_name(const char *a, const char *b) {
    return strcmp(a, b) == 0;
}
