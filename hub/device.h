// The board wire protocol, host side: one device thread per bound board reads the board byte by byte,
// turns its event frames into device events for the event queue, and sends it the output frames, 7-segment
// characters and LED states, built from the items and the output values.
//
// Board to host: "{" + 3, 4, 7 or 8 hexadecimal digits + "}" is one control event (kind, event id and,
// in the long forms, a 16-bit value); a lone "!" asks for the next output frame at once; a frame whose
// text begins with "AX" is an axis report and gives no event. Host to board: "{7SG" + n characters + "}"
// and "{LED" + n characters + "}", without a NUL, the two kinds alternating, and only while the
// simulator link is up.
//
// Principles of operation: the byte handling, the frame decoding and the frame building are plain
// functions over their arguments; the thread strings them together with the port. A frame is built
// under config_lock into the thread's own buffer (the main thread rewrites the items on a reload and
// the output values on every poll); the lock is released before the frame goes to the port, and it is
// never held across a read, an open or a wait.
#pragma once

#include "config.h"
#include "event_queue.h"
#include "serial.h"

#include <cstdint>

// The longest frame text kept; one more character empties it.
#define FRAME_TEXT_MAX 200
// Payload characters a frame buffer holds: 48 units of 8 digits, and 1024 LEDs.
#define NUMERIC_OUTS_MAX 384
#define DISCRETE_OUTS_MAX 1024
// The payload sizes of a device whose configuration gives none.
#define NUMERIC_OUTS_DEFAULT 128
#define DISCRETE_OUTS_DEFAULT 64
// "{7SG" / "{LED", the payload, "}".
#define SEG7_FRAME_SIZE (NUMERIC_OUTS_MAX + 5)
#define LED_FRAME_SIZE (DISCRETE_OUTS_MAX + 5)
// The widest LEN whose format has a single width digit.
#define SEG7_LEN_MAX 9

// A thread's read loop passes about every 100 ms (the read time-out of one byte); outputs go out every
// IDLE_PASSES passes without a "!", the first one IDLE_PASSES - IDLE_START passes after the start.
#define IDLE_PASSES 20
#define IDLE_START 15
// This device number sends outputs only when its board asks with "!".
#define DEVICE_OUTPUTS_ON_REQUEST 7
// Between two attempts to open a port that failed a read or an LED frame write, or that could not be
// opened when its thread started; the wait is taken in steps, after each of which a thread that is told
// to stop does so.
#define REOPEN_RETRY_MS 5000
#define REOPEN_WAIT_STEP_MS 100

// The frame text being received, on the device thread's stack.
struct frame_reader {
    char text[FRAME_TEXT_MAX + 1]; // NUL-terminated
    int length;
};

// What one received byte asks of the device thread.
enum { BYTE_TAKEN = 0, BYTE_FRAME_END = 1, BYTE_OUTPUTS_REQUEST = 2 };

void frame_reader_clear(frame_reader *reader);
// "{" empties the text; "}" ends the frame (the text stays, so bytes that follow without a new "{" are
// added to it); "!" asks for outputs; any other byte is appended, and a byte that finds the text full
// empties it instead and is dropped.
int frame_take_byte(frame_reader *reader, char byte);
// Decodes a frame text of length characters (no NUL needed) from device device_no: 1 and the event for
// 3, 4, 7 and 8 characters; 0 for other lengths and for texts beginning with "AX".
int frame_decode(const char *text, int length, int device_no, hub_event *event);

// Build the frames of device device_no from the items (the used part ends at the first NOP item) and
// their values into frame (SEG7_FRAME_SIZE or LED_FRAME_SIZE bytes); outs_max is the record's
// numeric_outs_max or discrete_outs_max. The result is the number of bytes to send, n + 5.
int build_7seg_frame(const config_item *items, const int32_t *values, int device_no, int outs_max,
                     char *frame);
int build_led_frame(const config_item *items, const int32_t *values, int device_no, int outs_max,
                    char *frame);

// The device thread (a sys_thread_proc); sws is the device's serial_worker. Opens the port itself when
// binding handed over none (trying again every REOPEN_RETRY_MS until it can), then reads and sends for
// ever. 0 when it ends.
int serial_thread(void *sws);
// Nothing while the simulator link is down; else the next output frame: 7-segment frames on odd
// counts, LED frames on even ones.
void send_outputs(serial_worker *sws);
// Build and write one frame; the write's result. A failed LED frame write is logged and makes the
// thread open the port again.
int send_7seg_frame(serial_worker *sws);
int send_led_frame(serial_worker *sws);
