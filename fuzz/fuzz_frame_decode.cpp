// Whatever a board (or a noisy line) sends goes through the device thread's byte handling: each byte
// into the frame reader, each frame end into the decoder, exactly as serial_thread strings them. A
// frame of plain hexadecimal digits must decode to the fields its layout gives.
#include "device.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool all_hex(const char *text, int length) {
    for (int i = 0; i < length; i++)
        if (!strchr("0123456789ABCDEFabcdef", text[i]) || !text[i]) return false;
    return true;
}

// The layouts, read the plain way.
void check_fields(const char *text, int length, const hub_event &event) {
    char digits[9] = {0};
    memcpy(digits, text, (size_t)length);
    uint32_t v = (uint32_t)strtoul(digits, nullptr, 16);
    uint32_t kind, id, value = 0;
    switch (length) {
    case 3: kind = v >> 8, id = v & 0xFF; break;
    case 4: kind = v >> 12, id = v & 0xFFF; break;
    case 7: kind = v >> 24, id = (v >> 16) & 0xFF, value = v & 0xFFFF; break;
    default: kind = v >> 28, id = (v >> 16) & 0xFFF, value = v & 0xFFFF; break;
    }
    check(event.event_type == kind && event.event_id == id && (uint32_t)event.value == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the device number, as binding would.
    int device_no = data[0] & 7;
    frame_reader reader;
    frame_reader_clear(&reader);
    for (size_t i = 1; i < size; i++) {
        int what = frame_take_byte(&reader, (char)data[i]);
        check(reader.length >= 0 && reader.length <= FRAME_TEXT_MAX && reader.text[reader.length] == 0);
        if (what != BYTE_FRAME_END) continue;
        hub_event event;
        memset(&event, 0xA5, sizeof event);
        int length = reader.length;
        if (!frame_decode(reader.text, length, device_no, &event)) {
            check(!(length == 3 || length == 4 || length == 7 || length == 8) ||
                  (reader.text[0] == 'A' && reader.text[1] == 'X'));
            continue;
        }
        check(length == 3 || length == 4 || length == 7 || length == 8);
        check(event.port_id == device_no && event.value >= 0 && event.value <= 0xFFFF);
        check(length >= 7 || event.value == 0);
        if (all_hex(reader.text, length)) check_fields(reader.text, length, event);
    }
    return 0;
}
