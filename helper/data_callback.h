// What the helper's reader threads (the serial port's and the UDP receiver's) hand their bytes to.
#pragma once

// Receiver of a block of bytes, called on a reader thread; the block is not NUL-terminated and is
// valid only during the call. The result is ignored.
typedef int (*DataCallback)(const char *data, int length);
