// Whatever reaches the configuration helper on one road (built twice: HELPER_ROAD_UDP picks the UDP
// receiver's road, else the serial port's) goes through its frame assembly in blocks, as the reader
// thread hands them over, and every item through the decoder and the display decision. The text never
// grows past its limit, the buffer's NUL always has room, and a frame of plain hexadecimal digits decodes
// to the fields its layout gives.
#include "frames.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#ifdef HELPER_ROAD_UDP
constexpr bool Udp = true;
#else
constexpr bool Udp = false;
#endif

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool AllHex(const std::string &text) {
    for (char c : text)
        if (!c || !strchr("0123456789ABCDEFabcdef", c)) return false;
    return true;
}

uint32_t Plain(const std::string &digits) {
    return (uint32_t)strtoul(digits.c_str(), nullptr, 16);
}

void CheckSerial(const std::string &text) {
    DecodedEvent e = DecodeSerialFrame(text.data(), (int)text.size());
    size_t n = text.size();
    check(e.decoded == (n == 3 || n == 4 || n == 7 || n == 8));
    check(e.kind >= 0 && e.kind <= 0xFF && e.id >= 0 && e.id <= 0xFFF && e.value >= 0 && e.value <= 0xFFFF);
    if (!e.decoded || !AllHex(text)) return;
    uint32_t v = Plain(text);
    switch (n) {
    case 3: check(e.kind == (int)(v >> 8) && e.id == (int)(v & 0xFF) && e.value == 0); break;
    case 4: check(e.kind == (int)(v >> 12) && e.id == (int)(v & 0xFFF) && e.value == 0); break;
    default: {
        int idDigits = (int)n - 5;
        check(e.kind == (int)Plain(text.substr(0, 1)) && e.id == (int)Plain(text.substr(1, idDigits)) &&
              e.value == (int32_t)Plain(text.substr(1 + idDigits)));
    }
    }
}

void CheckUdp(const std::string &text) {
    UdpFrame f = DecodeUdpFrame(text.data(), (int)text.size());
    size_t n = text.size();
    check(!f.event.decoded || f.hasSource);
    check(f.event.id >= 0 && f.event.id <= 0xFFFF && f.event.kind >= 0 && f.event.kind <= 15);
    if (!f.hasSource) return;
    size_t p = n - 2;
    check(f.event.decoded == (p == 3 || p == 4 || p == 5 || p == 7 || p == 8 || p == 9));
    if (!f.event.decoded || !AllHex(text)) return;
    size_t idDigits = p <= 5 ? p - 1 : p - 5;
    check(f.source == (int)Plain(text.substr(0, 2)) && f.event.kind == (int)Plain(text.substr(2, 1)) &&
          f.event.id == (int)Plain(text.substr(3, idDigits)) &&
          f.event.value == (p <= 5 ? 0 : (int32_t)Plain(text.substr(3 + idDigits))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    // The first byte sets what the dialog shows, the second the size of the blocks the reader hands over
    // and the most items a block may keep (its top bits; 0: no limit).
    DisplayContext context;
    context.page = data[0] % 6;
    context.inputsOnly = data[0] & 8;
    context.idFilter = (data[0] >> 4) & 3;
    if (data[0] & 0x40) context.eventFilter = data[0] >> 7;
    size_t block = data[1] % 64 + 1;
    int maxItems = data[1] >> 6 ? (data[1] >> 6) * 3 - 3 : INT_MAX;
    data += 2, size -= 2;

    static char frameBuf[FrameBufferSize];
    int frameLen = 0;
    std::vector<ReceivedItem> items;
    for (size_t at = 0; at < size; at += block) {
        int length = (int)(size - at < block ? size - at : block);
        items.clear();
        const char *bytes = (const char *)data + at;
        BlockTaken taken = Udp ? TakeUdpBlock(frameBuf, frameLen, bytes, length, items, maxItems)
                               : TakeSerialBlock(frameBuf, frameLen, bytes, length, items, maxItems);
        check(frameLen >= 0 && frameLen <= FrameTextMax);
        // Every "}" and "!" is an item, kept (the newest, up to the most) or counted as skipped.
        int ends = 0, acks = 0;
        for (int i = 0; i < length; i++)
            ends += bytes[i] == '}', acks += bytes[i] == '!';
        check(items.size() <= (size_t)maxItems && taken.skipped + (int)items.size() == ends + acks);
        check(taken.frameEnded == (ends > 0));
        check(taken.skipped == 0 || items.size() == (size_t)maxItems);
        for (const ReceivedItem &item : items) {
            check(item.text.size() <= (size_t)FrameTextMax);
            if (item.kind == ReceivedItem::Ack) {
                check(item.text.empty());
                continue;
            }
            if (Udp)
                CheckUdp(item.text);
            else
                CheckSerial(item.text);
            FrameDisplay shown = Udp ? UdpDisplay(item, context) : SerialDisplay(item, context);
            check(!(shown.discrEvId && shown.numEvId));
        }
    }
    return 0;
}
