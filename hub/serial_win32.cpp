// Serial ports through the Windows communications API.
#include "serial.h"

#include <cstring>

#include <windows.h>

#include <cstdio>

namespace {
HANDLE handle_of(const serial_worker *sws) {
    return (HANDLE)sws->serial_handle;
}

// A handle was obtained but the port could not be set up: close it, or every retry of the device
// thread's reopen loop would leak one.
int open_failed(serial_worker *sws) {
    serial_close(sws);
    return 0;
}
} // namespace

int serial_open(serial_worker *sws, const char *port_name, int baud) {
    char path[PORT_ENTRY_NAME_SIZE + 8];
    int length = snprintf(path, sizeof path, "\\\\.\\%s", port_name);
    sws->serial_handle = SYS_NO_HANDLE;
    // A cut path could name another port: a name too long for any port is not opened at all.
    if (length < 0 || length >= (int)sizeof path) return 0;
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    sws->serial_handle = (sys_handle)h;
    if (h == INVALID_HANDLE_VALUE) return 0;

    DCB dcb;
    ZeroMemory(&dcb, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) return open_failed(sws);
    // Only what the boards need changes; everything else stays as the driver reported it.
    dcb.BaudRate = (DWORD)baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    if (!SetCommState(h, &dcb)) return open_failed(sws);

    // A one-byte read gives up after 102 ms; a long read at the first 50 ms gap between bytes.
    COMMTIMEOUTS timeouts;
    timeouts.ReadIntervalTimeout = 50;
    timeouts.ReadTotalTimeoutMultiplier = 2;
    timeouts.ReadTotalTimeoutConstant = 100;
    timeouts.WriteTotalTimeoutMultiplier = 10;
    timeouts.WriteTotalTimeoutConstant = 10;
    if (!SetCommTimeouts(h, &timeouts)) return open_failed(sws);

    // The reset pulse of an Arduino-type board. Drivers without DTR control refuse it; the port still
    // works, so the results are not looked at.
    EscapeCommFunction(h, CLRDTR);
    Sleep(500);
    EscapeCommFunction(h, SETDTR);
    return 1;
}

int serial_write(serial_worker *sws, const char *bytes, int count) {
    if (count <= 0) return 0;
    int done = 0;
    while (done < count) {
        DWORD written = 0;
        // A write time-out reports success with fewer bytes; only the count tells.
        WriteFile(handle_of(sws), bytes + done, (DWORD)(count - done), &written, nullptr);
        if (written == 0) return 0;
        done += (int)written;
    }
    return count;
}

int serial_read(serial_worker *sws, char *buffer, int size) {
    if (size <= 0) return 0;
    DWORD got = 0;
    if (!ReadFile(handle_of(sws), buffer, (DWORD)size, &got, nullptr)) {
        // An unplugged board's port fails every read at once: keep to the read time-out, so that a
        // device thread polling it does not spin.
        Sleep((DWORD)(2 * size + 100));
        return 0;
    }
    return (int)got;
}

void serial_close_handle(sys_handle handle) {
    if (handle != SYS_NO_HANDLE) CloseHandle((HANDLE)handle);
}

bool serial_same_port(const char *a, const char *b) { return strcmp(a, b) == 0; }
