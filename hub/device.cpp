#include "device.h"

#include "log.h"
#include "out_values.h"
#include "number_conv.h"
#include "sim_link.h"
#include "sys.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// The payload size of a frame: 0 is the board's default. A negative size names no frame at all and
// counts as 0 too; a size beyond the buffer is cut to it, so nothing past the buffer is ever sent.
int payload_size(int outs_max, int default_size, int buffer_size) {
    if (outs_max <= 0) return default_size;
    return outs_max < buffer_size ? outs_max : buffer_size;
}

// Puts the header and "}" around the first n payload characters; payload characters at n and beyond
// are not sent.
int close_frame(char *frame, const char *header, int n) {
    memcpy(frame, header, 4);
    frame[4 + n] = '}';
    return n + 5;
}

void copy_port_name(serial_worker *sws, char *name) {
    std::lock_guard<std::mutex> lock(config_lock);
    memcpy(name, sws->port_name, PORT_NAME_SIZE);
    name[PORT_NAME_SIZE - 1] = 0;
}

// The board is gone (its port failed a read or the LED frame could not be written) or was not plugged
// in when the thread started: open its port, by the name in force at each attempt, until it is there.
// 1 then, with that name in name; 0 when the thread is told to stop: nothing in the hub stops a
// device thread, but a test that ends one must not wait out the retries.
int port_reopen(serial_worker *sws, char *name) {
    serial_close(sws);
    for (;;) {
        copy_port_name(sws, name);
        if (serial_open(sws, name, SERIAL_BAUD)) break;
        log_line("Trying of port %s opening", name);
        for (unsigned waited = 0; waited < REOPEN_RETRY_MS; waited += REOPEN_WAIT_STEP_MS) {
            if (!serial_running(sws)) return 0;
            sys_sleep_ms(REOPEN_WAIT_STEP_MS);
        }
    }
    sws->reopen = 0;
    log_line("Connected to serial port %s", name);
    return 1;
}

} // namespace

void frame_reader_clear(frame_reader *reader) {
    reader->length = 0;
    reader->text[0] = 0;
}

int frame_take_byte(frame_reader *reader, char byte) {
    switch (byte) {
    case '{': frame_reader_clear(reader); return BYTE_TAKEN;
    case '}': return BYTE_FRAME_END;
    case '!': return BYTE_OUTPUTS_REQUEST;
    }
    if (reader->length >= FRAME_TEXT_MAX) {
        frame_reader_clear(reader);
        return BYTE_TAKEN;
    }
    reader->text[reader->length++] = byte;
    reader->text[reader->length] = 0;
    return BYTE_TAKEN;
}

int frame_decode(const char *text, int length, int device_no, hub_event *event) {
    if (length >= 2 && text[0] == 'A' && text[1] == 'X') return 0;
    // Eight digits and a terminator: the 7-digit form is read with a 0 digit after it.
    char digits[9] = {0};
    uint32_t v, kind, id, value = 0;
    switch (length) {
    case 3:
    case 4:
        memcpy(digits, text, (size_t)length);
        v = hex_value(digits);
        kind = length == 3 ? v >> 8 : v >> 12;
        id = length == 3 ? v & 0xFF : v & 0xFFF;
        break;
    case 7:
        memcpy(digits, text, 7);
        digits[7] = '0';
        v = hex8(digits);
        kind = v >> 28;
        id = (v >> 20) & 0xFF;
        value = (v >> 4) & 0xFFFF;
        break;
    case 8:
        memcpy(digits, text, 8);
        v = hex8(digits);
        kind = v >> 28;
        id = (v >> 16) & 0xFFF;
        value = v & 0xFFFF;
        break;
    default: return 0;
    }
    event->event_type = (uint8_t)kind;
    event->port_id = (uint8_t)device_no;
    event->event_id = (uint16_t)id;
    event->value = (int32_t)value;
    return 1;
}

int build_7seg_frame(const config_item *items, const int32_t *values, int device_no, int outs_max,
                     char *frame) {
    int n = payload_size(outs_max, NUMERIC_OUTS_DEFAULT, NUMERIC_OUTS_MAX);
    memset(frame, ' ', SEG7_FRAME_SIZE);
    char *payload = frame + 4;
    for (int i = 0; i < CONFIG_ITEMS_MAX && items[i].mode != MODE_NOP; i++) {
        const config_item &item = items[i];
        if (item.port != device_no || item.mode != MODE_NUMERIC_POLLING || item.len == 0) continue;
        // A negative unit, digit or length, or a length without a one-digit format, names no digits.
        if (item.dev < 0 || item.pos < 0 || item.len < 0 || item.len > SEG7_LEN_MAX) continue;
        int64_t index = (int64_t)item.dev * 8 + item.pos;
        if (index >= NUMERIC_OUTS_MAX) continue;
        // At most 11 characters ("-2147483648"); a width of up to 9 never makes more.
        char text[16];
        if (item.encoding == ENC_BCD || item.encoding == ENC_HEX)
            snprintf(text, sizeof text, "%0*X", item.len, (unsigned)values[i]);
        else if (item.opt & OPT_LEADING_ZEROS)
            snprintf(text, sizeof text, "%0*d", item.len, values[i]);
        else
            snprintf(text, sizeof text, "%*d", item.len, values[i]);
        // The leading len characters; an item that runs past the buffer keeps those that fit.
        int count = item.len;
        if (index + count > NUMERIC_OUTS_MAX) count = NUMERIC_OUTS_MAX - (int)index;
        memcpy(payload + index, text, (size_t)count);
    }
    return close_frame(frame, "{7SG", n);
}

int build_led_frame(const config_item *items, const int32_t *values, int device_no, int outs_max,
                    char *frame) {
    int n = payload_size(outs_max, DISCRETE_OUTS_DEFAULT, DISCRETE_OUTS_MAX);
    memset(frame, ' ', LED_FRAME_SIZE);
    char *payload = frame + 4;
    for (int i = 0; i < CONFIG_ITEMS_MAX && items[i].mode != MODE_NOP; i++) {
        const config_item &item = items[i];
        if (item.port != device_no || item.mode != MODE_DISCRETE_POLLING || item.len != 0) continue;
        if (item.pos < 0 || item.pos >= DISCRETE_OUTS_MAX) continue;
        payload[item.pos] = (char)('0' + (values[i] & 1));
    }
    return close_frame(frame, "{LED", n);
}

int send_7seg_frame(serial_worker *sws) {
    char frame[SEG7_FRAME_SIZE];
    int count;
    {
        std::lock_guard<std::mutex> lock(config_lock);
        count = build_7seg_frame(config_items, out_values, sws->device_no, sws->numeric_outs_max, frame);
    }
    return serial_write(sws, frame, count);
}

int send_led_frame(serial_worker *sws) {
    char frame[LED_FRAME_SIZE];
    char name[PORT_NAME_SIZE];
    int count;
    {
        std::lock_guard<std::mutex> lock(config_lock);
        count = build_led_frame(config_items, out_values, sws->device_no, sws->discrete_outs_max, frame);
        memcpy(name, sws->port_name, PORT_NAME_SIZE);
        name[PORT_NAME_SIZE - 1] = 0;
    }
    int result = serial_write(sws, frame, count);
    if (result == 0) {
        sws->reopen = 1;
        log_line("Error of writing to serial port %s", name);
    }
    return result;
}

void send_outputs(serial_worker *sws) {
    if (!sim_link_state()) return;
    // A hub runs for months, and a board may ask for outputs as fast as the line carries frames: wrap
    // the count by an even number, so that the kinds still alternate.
    if (sws->frame_count >= INT_MAX - 1) sws->frame_count -= INT_MAX - 1;
    sws->frame_count++;
    if (sws->frame_count % 2 == 1)
        send_7seg_frame(sws);
    else
        send_led_frame(sws);
}

int serial_thread(void *arg) {
    serial_worker *sws = (serial_worker *)arg;
    frame_reader reader;
    frame_reader_clear(&reader);
    sws->idle_count = IDLE_START;

    char name[PORT_NAME_SIZE];
    copy_port_name(sws, name);
    bool open = sws->serial_handle != SYS_NO_HANDLE || serial_open(sws, name, SERIAL_BAUD);
    serial_run(sws);
    // A port that cannot be opened yet (the board is not plugged in, or another program holds it) is
    // looked for as one whose board was unplugged; the thread says it started once it has the port.
    if (!open && !port_reopen(sws, name)) return 0;
    log_line("Thread for device:%d serial port: %s started", sws->device_no, name);

    while (serial_running(sws)) {
        char byte;
        bool counted = true;
        // A read that fails (the board was unplugged) returns after its time-out like an idle one and
        // asks for the reopen below, whatever the link and the device number.
        if (serial_read(sws, &byte, 1) == 1) {
            switch (frame_take_byte(&reader, byte)) {
            case BYTE_FRAME_END: {
                hub_event event;
                if (frame_decode(reader.text, reader.length, sws->device_no, &event)) event_put(event);
                counted = false;
                break;
            }
            case BYTE_OUTPUTS_REQUEST:
                sws->idle_count = 0;
                send_outputs(sws);
                break;
            }
        }
        // Device 7 only answers "!": its count stops at IDLE_PASSES instead of running on for ever.
        if (counted && sws->idle_count < IDLE_PASSES && ++sws->idle_count == IDLE_PASSES &&
            sws->device_no != DEVICE_OUTPUTS_ON_REQUEST) {
            sws->idle_count = 0;
            send_outputs(sws);
        }
        if (sws->reopen) port_reopen(sws, name);
    }
    return 0;
}
