/*
 * Turns received bytes into frame items and display changes, builds the test frames that are sent,
 * and steps the poll timer. TakeBlock splits incoming bytes at '{', '}' and '!' into frame texts
 * and acks. SerialDisplay and UdpDisplay decode those texts as hex and say which fields and
 * console lines change, given the selected page and the filters. ClearTestPayloads, PlaceTestData
 * and the Prepare functions fill the seven-segment and LED frames, PollStep picks what each tick
 * sends, and PollWatchdog turns write results and silent ticks into a link status. No state lives
 * here: buffers, lengths and counters all come from the caller.
 */
#include "frames.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// text and textLength belong to the caller and outlive the call, so a frame split across two
// blocks is joined. text needs room for FrameTextMax + 1 characters, for the NUL written at a '}'.
// Items are appended, never cleared here. When a block holds more markers than maxItems, the
// oldest are skipped: with maxItems 3 and five frame ends in the block, the first two are counted
// in skipped and the last three are pushed.
BlockTaken TakeBlock(Road road, char *text, int &textLength, const char *data, int length,
                     std::vector<ReceivedItem> &items, int maxItems) {
    BlockTaken taken;
    int skip = 0;
    if (maxItems < length) {
        int total = 0;
        for (int i = 0; i < length; i++)
            total += data[i] == '}' || data[i] == '!';
        skip = std::max(0, total - std::max(0, maxItems));
    }
    for (int i = 0; i < length; i++) {
        char byte = data[i];
        // Only a '{' empties the text; a '}' leaves it, so bytes between a '}' and the next '{'
        // are added after the previous frame's text, and bytes past FrameTextMax are dropped until
        // the next '{'.
        if (byte == '{') {
            textLength = 0;
        } else if (byte == '}') {
            text[textLength] = 0;
            taken.frameEnded = true;
            if (taken.skipped < skip)
                taken.skipped++;
            else
                items.push_back({ReceivedItem::FrameEnd, std::string(text, (size_t)textLength)});
            // The UDP road counts the NUL as a character of the text; bounded like any other one.
            if (road == Road::Udp && textLength < FrameTextMax) textLength++;
        } else if (byte == '!') {
            if (taken.skipped < skip)
                taken.skipped++;
            else
                items.push_back({ReceivedItem::Ack, std::string()});
        } else if (textLength < FrameTextMax) {
            text[textLength++] = byte;
        }
    }
    return taken;
}

// The frame text as "%s" prints it: up to its first NUL.
std::string Printed(const std::string &text) {
    return std::string(text.c_str());
}

std::string Decimal(long long value) {
    return std::to_string(value);
}

// An event shows in only two cases: a kind other than 10 on the discrete-controls page, or kind 10
// on the numeric-controls page. On any other page, or for the other kinds, the display stays
// unchanged.
void ShowEvent(const std::string &text, const DecodedEvent &event, const DisplayContext &context,
               FrameDisplay &display) {
    std::string shown = Printed(text);
    if (context.page == PageDiscrCtrls && event.kind != 10) {
        display.console.push_back(
            {COLOR_YELLOW, "{" + shown + "}  " + Decimal(event.id) + "\n", COLOR_NORMAL});
        display.discrEvId = Decimal(event.id);
        display.discrLastEvent = "{" + shown + "}";
    } else if (context.page == PageNumCtrls && event.kind == 10) {
        display.console.push_back(
            {COLOR_YELLOW, "{" + shown + "}  " + Decimal(event.id) + "   " + Decimal(event.value) + "\n",
             COLOR_NORMAL});
        display.numEvId = Decimal(event.id);
        display.numLastEvent = "{" + shown + "}";
        // The filter hides only the value: the id, the last event and the console line still
        // follow every kind 10 event.
        bool admitted = !context.eventFilter || *context.eventFilter == event.id;
        display.numCurrentValue = admitted ? Decimal(event.value) : "-----";
    }
}

FrameDisplay AckDisplay(const DisplayContext &context) {
    FrameDisplay display;
    if (!context.inputsOnly) display.console.push_back({ColourNone, "\nACK\n", ColourNone});
    return display;
}

} // namespace

BlockTaken TakeSerialBlock(char *frameBuf, int &frameLen, const char *data, int length,
                           std::vector<ReceivedItem> &items, int maxItems) {
    return TakeBlock(Road::Serial, frameBuf, frameLen, data, length, items, maxItems);
}

BlockTaken TakeUdpBlock(char *frameBuf, int &frameLen, const char *data, int length,
                        std::vector<ReceivedItem> &items, int maxItems) {
    return TakeBlock(Road::Udp, frameBuf, frameLen, data, length, items, maxItems);
}

int ParseHexN(const char *text, int count, bool *ok) {
    // Eight characters at the most, so that the number always fits 32 bits, as it does for every caller.
    char copy[9];
    // The copy bounds strtoul to count characters, but text must still have count readable bytes.
    // strtoul skips leading spaces and stops at the first non-hex character, so "1G" gives 1 with
    // ok set, and "G1" gives 0 with ok cleared.
    count = std::clamp(count, 0, 8);
    memcpy(copy, text, (size_t)count);
    copy[count] = 0;
    char *end = nullptr;
    unsigned long value = strtoul(copy, &end, 16);
    bool read = end != copy;
    if (ok) *ok = read;
    // A sign makes the number its 32-bit two's complement, as "%x" into an int leaves it.
    return read ? (int)(uint32_t)value : 0;
}

// The length picks the layout: the kind digit first, then the id, then a 16-bit value in the long
// forms. "A05" gives kind 10, id 5; "A051234" gives kind 10, id 5, value 0x1234 = 4660; "A0051234"
// gives the same with a three-digit id.
DecodedEvent DecodeSerialFrame(const char *text, int length) {
    DecodedEvent event;
    if (length != 3 && length != 4 && length != 7 && length != 8) return event;
    uint32_t v = (uint32_t)ParseHexN(text, length);
    event.decoded = true;
    switch (length) {
    case 3: event.kind = (int)(v >> 8), event.id = (int)(v & 0xFF); break;
    case 4: event.kind = (int)(v >> 12), event.id = (int)(v & 0xFFF); break;
    case 7:
        event.kind = (int)(v >> 24), event.id = (int)((v >> 16) & 0xFF), event.value = (int32_t)(v & 0xFFFF);
        break;
    default:
        event.kind = (int)(v >> 28), event.id = (int)((v >> 16) & 0xFFF), event.value = (int32_t)(v & 0xFFFF);
        break;
    }
    // A sign in the text can push the kind above its 8 bits.
    event.kind &= 0xFF;
    return event;
}

UdpFrame DecodeUdpFrame(const char *text, int length) {
    UdpFrame frame;
    // The source is read before the payload length is checked, so a frame whose payload length is
    // not listed still has a source, and is left undecoded.
    if (length < 2) return frame;
    bool ok = false;
    frame.source = ParseHexN(text, 2, &ok);
    if (!ok) return frame;
    frame.hasSource = true;
    // Payload length -> digits of the event id; the value's four digits follow it in the long forms.
    int idDigits, valueDigits;
    switch (length - 2) {
    case 3: idDigits = 2, valueDigits = 0; break;
    case 4: idDigits = 3, valueDigits = 0; break;
    case 5: idDigits = 4, valueDigits = 0; break;
    case 7: idDigits = 2, valueDigits = 4; break;
    case 8: idDigits = 3, valueDigits = 4; break;
    case 9: idDigits = 4, valueDigits = 4; break;
    default: return frame;
    }
    DecodedEvent &event = frame.event;
    event.decoded = true;
    event.kind = ParseHexN(text + 2, 1);
    event.id = ParseHexN(text + 3, idDigits) & 0xFFFF;
    if (valueDigits) event.value = ParseHexN(text + 3 + idDigits, valueDigits);
    return frame;
}

FrameDisplay SerialDisplay(const ReceivedItem &item, const DisplayContext &context) {
    if (item.kind == ReceivedItem::Ack) return AckDisplay(context);
    FrameDisplay display;
    DecodedEvent event = DecodeSerialFrame(item.text.data(), (int)item.text.size());
    if (!event.decoded) return display;
    if (event.kind == 15) {
        display.device = Decimal(event.id);
        if (!context.inputsOnly)
            display.console.push_back(
                {COLOR_MAGENTA, "Device detect response: {" + Printed(item.text) + "}\n", COLOR_NORMAL});
        return display;
    }
    ShowEvent(item.text, event, context, display);
    return display;
}

FrameDisplay UdpDisplay(const ReceivedItem &item, const DisplayContext &context) {
    if (item.kind == ReceivedItem::Ack) return AckDisplay(context);
    FrameDisplay display;
    UdpFrame frame = DecodeUdpFrame(item.text.data(), (int)item.text.size());
    // Only a frame whose source equals the id filter shows, and only such a frame sets storePeer,
    // which makes ShowPosted keep its sender as the peer. With the filter at 7, "07A05" shows and
    // "08A05" is ignored.
    if (!frame.hasSource || frame.source != context.idFilter) return display;
    display.device = Decimal(frame.source);
    display.storePeer = true;
    if (frame.event.decoded) ShowEvent(item.text, frame.event, context, display);
    return display;
}

void ClearTestPayloads(char *sevenSeg, char *led) {
    memset(sevenSeg + FrameHeaderSize, ' ', SevenSegPayload);
    memset(led + FrameHeaderSize, '0', LedPayload);
}

int PrepareSevenSegFrame(char *sevenSeg) {
    memcpy(sevenSeg, "{7SG", FrameHeaderSize);
    sevenSeg[FrameHeaderSize + SevenSegPayload] = '}';
    sevenSeg[SevenSegSendSize] = 0;
    return SevenSegSendSize;
}

int PrepareLedFrame(char *led) {
    memcpy(led, "{LED", FrameHeaderSize);
    led[FrameHeaderSize + LedPayload] = '}';
    led[LedSendSize] = 0;
    return LedSendSize;
}

namespace {

// Whether the integer atoi would read at the start of the text is odd. Only its last digit matters, so
// a number of any length is read without overflowing.
bool LeadingIntegerIsOdd(const std::string &text) {
    size_t i = 0;
    // strchr also matches the string's terminating NUL, so the extra test keeps a NUL in the text
    // from counting as space.
    while (i < text.size() && strchr(" \t\n\v\f\r", text[i]) && text[i])
        i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) i++;
    int last = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        last = text[i] - '0';
    // "  -137abc" ends its digits on 7 and is odd; a text with no leading digits counts as 0,
    // which is even.
    return last % 2 == 1;
}

} // namespace

void PlaceTestData(const TestData &test, char *sevenSeg, char *led) {
    if (test.indicType == IndicationType::Numeric) {
        if (test.device < 0 || test.device >= SevenSegUnits || test.position < 0 || test.position > 7) return;
        // count is the smaller of length and the data's size capped at 9, so a length or data
        // under 1, or both at 9 or more, places nothing. Length 4 with data "12" copies 2 bytes;
        // length 10 with 12 bytes of data copies none.
        int32_t count = std::min<int32_t>(test.length, (int32_t)std::min<size_t>(test.data.size(), 9));
        if (count < 1 || count > 8) return;
        // Units run from the highest device down, eight bytes each: device 1, position 3 lands
        // eight bytes before device 0, position 3.
        int offset = (SevenSegUnits - 1 - test.device) * 8 + test.position;
        // Device 0's unit is the payload's last: what would run past it is cut.
        int fits = std::min(count, SevenSegPayload - offset);
        memcpy(sevenSeg + FrameHeaderSize + offset, test.data.data(), (size_t)fits);
    } else if (test.indicType == IndicationType::Discrete) {
        if (test.position < 0 || test.position >= LedPayload) return;
        led[FrameHeaderSize + test.position] = LeadingIntegerIsOdd(test.data) ? '1' : '0';
    }
}

PollAction PollStep(int &countdown, int &tick, int page) {
    PollAction action;
    // A countdown of 0 or less means polling is off. Above 1 it only counts down; at 1 it stays,
    // so from then on every tick is active.
    if (countdown <= 0) return action;
    if (countdown > 1) {
        countdown--;
        return action;
    }
    action.active = true;
    tick++;
    if (tick >= DetectTick) {
        action.detect = true;
        tick = 0;
    } else {
        action.sevenSeg = page == PageIndication || page == PageAlphNum;
        action.led = page == PageIndication || page == PageDiscrete;
    }
    return action;
}

std::optional<LinkStatus> PollWatchdog(int writes, int failedWrites, int &ticksSinceFrame) {
    // A tick with a failed write reports a comm error and is not counted as silent. Otherwise the
    // count saturates at INT_MAX, and "Disconnected" comes only on the tick the count equals
    // SilentTicksDisconnected: once per silence, until a serial frame shown while polling sets it
    // back to 0.
    if (writes > 0 && failedWrites > 0) return LinkStatus::CommError;
    if (ticksSinceFrame < INT_MAX) ticksSinceFrame++;
    if (ticksSinceFrame == SilentTicksDisconnected) return LinkStatus::Disconnected;
    return std::nullopt;
}

StatusLook LookOfStatus(LinkStatus status) {
    switch (status) {
    case LinkStatus::Connected: return {"Connected", 0, 176, 0};
    case LinkStatus::CommError: return {"Comm.Error", 255, 0, 0};
    case LinkStatus::Disconnected: break;
    }
    return {"Disconnected", 128, 128, 0};
}

ConsoleLine TestFrameLine(const char *frame) {
    return {COLOR_CYAN, std::string(frame) + "\n", COLOR_NORMAL};
}

ConsoleLine DetectLine() {
    // White, not normal, after it: the lines that follow without a colour of their own stay bright.
    return {COLOR_CYAN, std::string(DetectRequest) + "\n", COLOR_WHITE};
}

char AlphNumCell(const char *sevenSeg, int row, int col) {
    return sevenSeg[FrameHeaderSize + row * AlphNumCols + col];
}

char DiscreteCell(const char *led, int row, int col) {
    int k = row * DiscreteCols + col;
    // Cells past the payload give 0, which MirrorDiscreteGrid leaves unwritten; the low bit turns
    // '1' into '1', and both '0' and a space into '0'.
    if (k >= LedPayload) return 0;
    return (char)('0' + (led[FrameHeaderSize + k] & 1));
}
