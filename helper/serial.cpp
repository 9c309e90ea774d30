#include "serial.h"

#include "serial_port.h"

#include <cstdarg>
#include <cstdio>

namespace {

const int rx_buffer_size = 1000;
// The board's reset: DTR low, then high, each held this long; the first bytes arrive about a second
// after the open.
const unsigned dtr_hold_ms = 500;
// After a read that brought nothing; the read itself already waited its time-out.
const unsigned idle_pause_ms = 10;

// The helper's line settings: two stop bits, where the hub uses one; on Windows set twice, as the
// helper always has. A read returns when the buffer is full, or 100 ms after it began, with what came
// by then (the 200 ms pause between bytes never comes first); a write call gives up after 100 ms per
// byte and 200 ms more.
serial_port_settings line_settings(int baud) {
    // Baud, stop bits; read interval, per byte, constant; write per byte, constant.
    serial_port_settings settings = {baud, 2, 200, 0, 100, 100, 200};
    settings.set_line_twice = true;
    return settings;
}

// The debug console's lines come from two threads: each goes out whole, as soon as it is written.
void print(const char *format, ...) __attribute__((format(printf, 1, 2)));
void print(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
}

// A pause that a Close cuts short, so that closing during the reset pulse does not wait a second.
void pause_while_open(const Serial *serial, unsigned ms) {
    const unsigned slice = 10;
    for (unsigned waited = 0; waited < ms && serial->isOpen.load(); waited += slice)
        sys_sleep_ms(slice);
}

} // namespace

Serial::Serial()
    : handle(SYS_NO_HANDLE), isOpen(0), rxBuffer(new char[rx_buffer_size]), rxBufferSize(rx_buffer_size),
      readerThread(SYS_NO_HANDLE), callback(nullptr), baudRate(0) {}

Serial::~Serial() {
    Close();
    delete[] rxBuffer;
}

int Serial::Open(const char *portName, int baudRate) {
    Close();
    char path[300];
    if (!serial_port_path(path, sizeof path, portName)) snprintf(path, sizeof path, "%s", portName);
    this->baudRate = baudRate;
    serial_port_settings settings = line_settings(baudRate);
    handle = serial_port_open(portName, &settings);
    if (handle == SYS_NO_HANDLE) {
        print("Serial::Open(): %s could not be opened.\n", path);
        return 0;
    }
    print("Serial::Open(): %s opened sexyfully handle=%d.\n", path, (int)handle);

    isOpen = 1;
    readerThread = sys_thread_start_joinable(ReadingThread, this);
    if (readerThread == SYS_NO_HANDLE) {
        // Without its reader the port is of no use: nothing may stay open behind a 0.
        isOpen = 0;
        serial_port_close(handle);
        handle = SYS_NO_HANDLE;
        return 0;
    }
    print("Serial::Open(): RX thread has been created (%d)\n", (int)readerThread);
    return 1;
}

int Serial::Close() {
    isOpen = 0;
    // No read outlasts its time-out, so the thread sees the flag within one read.
    if (readerThread != SYS_NO_HANDLE) {
        sys_thread_join(readerThread);
        readerThread = SYS_NO_HANDLE;
    }
    if (handle == SYS_NO_HANDLE) return 0;
    serial_port_close(handle);
    handle = SYS_NO_HANDLE;
    return 1;
}

void Serial::SetCallback(DataCallback callback) {
    this->callback = callback;
}

int Serial::Write(const void *data, int length) {
    if (length <= 0) return 0;
    if (handle == SYS_NO_HANDLE) return -1;
    const char *bytes = (const char *)data;
    int done = 0;
    for (;;) {
        int n = serial_port_write(handle, bytes + done, length - done);
        // A call that wrote nothing would be repeated for ever on a board that stopped reading.
        if (n <= 0) return -1;
        done += n;
        if (done >= length) return n;
    }
}

void Serial::DtrOn() {
    print("DTR on result: %d\n", serial_port_set_dtr(handle, true));
}

void Serial::DtrOff() {
    print("DTR off result: %d\n", serial_port_set_dtr(handle, false));
}

int Serial::ReadingThread(void *arg) {
    Serial *serial = (Serial *)arg;
    print("Serial::ReadingThread(): Started\n");
    serial->DtrOff();
    pause_while_open(serial, dtr_hold_ms);
    serial->DtrOn();
    pause_while_open(serial, dtr_hold_ms);
    while (serial->isOpen.load()) {
        int n = serial_port_read(serial->handle, serial->rxBuffer, serial->rxBufferSize);
        if (n < 0) {
            serial->isOpen = 0;
            break;
        }
        if (n == 0) {
            sys_sleep_ms(idle_pause_ms);
            continue;
        }
        DataCallback receiver = serial->callback.load();
        if (receiver) receiver(serial->rxBuffer, n);
    }
    print("Serial::ReadingThread(): Finished\n");
    return 0;
}
