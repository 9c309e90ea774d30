// The helper's serial port: one port with the helper's line settings (8 data bits, no parity, two stop
// bits), a reader thread that resets the board with a DTR pulse and then hands every block of
// received bytes to a callback, whole-buffer writes, and DTR on and off for the board's reset button.
//
// Threads: Open, Close, Write, SetCallback and the destructor belong to one thread (the dialog's);
// the reader thread reads the port and calls the callback, and DtrOn/DtrOff may run on either. Close
// and the destructor stop the reader thread and wait for it before the port and the receive buffer
// go, so the callback must never wait for the thread that closes the port.
#pragma once

#include "data_callback.h"
#include "sys.h"

#include <atomic>

class Serial {
  public:
    Serial();
    virtual ~Serial();
    Serial(const Serial &) = delete;
    Serial &operator=(const Serial &) = delete;

    // Opens the port (COM3 on Windows; a device under /dev or a path elsewhere) and starts the reader
    // thread: 1 when both happened, else 0 with nothing left open. A port still open is closed first.
    int Open(const char *portName, int baudRate);
    // Stops the reader thread, waits for it and closes the port: 1 when a port was closed, else 0.
    int Close();
    // Blocks received from now on go to callback; none: they are read and dropped.
    void SetCallback(DataCallback callback);
    // Writes every byte: the count of the last write call (the whole length when one call did it), 0
    // for length 0, -1 when a write call fails or writes nothing (a write time-out).
    int Write(const void *data, int length);
    void DtrOn();
    void DtrOff();
    // The reader thread; its argument is the Serial.
    static int ReadingThread(void *serial);

    sys_handle handle;       // the open port, SYS_NO_HANDLE when none
    std::atomic<int> isOpen; // the reader thread reads while it is 1; 0 after Close or a failed read
    char *rxBuffer;          // rxBufferSize bytes, owned
    int rxBufferSize;
    sys_handle readerThread; // the reader thread of the current Open, SYS_NO_HANDLE when none
    std::atomic<DataCallback> callback;
    int baudRate;
};
