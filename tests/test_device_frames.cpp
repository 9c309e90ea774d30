// The board wire protocol without a port: received bytes taken into frames and decoded into device
// events, and the 7-segment and LED frames built from items and output values.
#include "device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct decoded {
    int kind, port, id, value;
    bool operator==(const decoded &o) const {
        return kind == o.kind && port == o.port && id == o.id && value == o.value;
    }
};

std::ostream &operator<<(std::ostream &out, const decoded &e) {
    return out << "{kind " << e.kind << " port " << e.port << " id 0x" << std::hex << e.id << std::dec
               << " value " << e.value << "}";
}

decoded as_decoded(const hub_event &e) {
    return {e.event_type, e.port_id, e.event_id, e.value};
}

// What the device thread makes of these bytes: the events in order, and the number of "!" seen.
std::vector<decoded> feed(const std::string &bytes, int *requests = nullptr, int device_no = 3) {
    frame_reader reader;
    frame_reader_clear(&reader);
    std::vector<decoded> events;
    int bangs = 0;
    for (char c : bytes) {
        int action = frame_take_byte(&reader, c);
        hub_event e;
        if (action == BYTE_FRAME_END && frame_decode(reader.text, reader.length, device_no, &e))
            events.push_back(as_decoded(e));
        if (action == BYTE_OUTPUTS_REQUEST) bangs++;
    }
    if (requests) *requests = bangs;
    return events;
}

} // namespace

TEST(FrameDecode, ByLengthWithTheKindIdAndValueOfEachLayout) {
    struct row {
        const char *text;
        int device_no;
        bool event;
        decoded expected;
    } rows[] = {
        {"8012", 0, true, {8, 0, 0x012, 0}},
        {"801", 2, true, {8, 2, 0x01, 0}},
        {"4FFF", 5, true, {4, 5, 0xFFF, 0}},
        {"1020064", 1, true, {1, 1, 0x02, 100}},
        {"80120064", 7, true, {8, 7, 0x012, 100}},
        {"FFFFFFF", 0, true, {15, 0, 0xFF, 0xFFFF}},
        {"FFFFFFFF", 0, true, {15, 0, 0xFFF, 0xFFFF}},
        // Long forms count a character that is no hexadecimal digit as 0; short forms read as far as
        // the digits go.
        {"8G120064", 0, true, {8, 0, 0x012, 100}},
        {"8Z12", 0, true, {0, 0, 0x008, 0}},
        {"Z12", 0, true, {0, 0, 0, 0}},
        {"", 0, false, {}},
        {"80", 0, false, {}},
        {"80120", 0, false, {}},
        {"801200", 0, false, {}},
        {"801200640", 0, false, {}},
        {"AX1", 0, false, {}},
        {"AX12", 0, false, {}},
        {"AX10064", 0, false, {}},
        {"AX120064", 0, false, {}},
    };
    for (const row &r : rows) {
        hub_event e{};
        int got = frame_decode(r.text, (int)strlen(r.text), r.device_no, &e);
        EXPECT_EQ(r.event ? 1 : 0, got) << r.text;
        if (r.event && got) {
            EXPECT_EQ(r.expected, as_decoded(e)) << r.text;
        }
    }
}

TEST(FrameDecode, ReadsOnlyTheGivenLengthOfAnUnterminatedText) {
    hub_event e{};
    ASSERT_EQ(1, frame_decode("8012FFFF", 4, 0, &e));
    EXPECT_EQ((decoded{8, 0, 0x012, 0}), as_decoded(e));
    ASSERT_EQ(1, frame_decode("1020064F", 7, 0, &e));
    EXPECT_EQ((decoded{1, 0, 0x02, 100}), as_decoded(e));
}

TEST(FrameBytes, BracesAndRequestsAsTheBoardSendsThem) {
    int requests = 0;
    // Only "{" empties the text: bytes after a "}" join the old text until the next "}".
    EXPECT_EQ((std::vector<decoded>{{8, 3, 0x01, 0}, {8, 3, 0x012, 0}}), feed("{801}2}"));
    // A "!" inside a frame asks for outputs and leaves the frame whole.
    EXPECT_EQ((std::vector<decoded>{{8, 3, 0x012, 0}}), feed("{80!12}", &requests));
    EXPECT_EQ(1, requests);
    EXPECT_EQ((std::vector<decoded>{{8, 3, 0x012, 0}}), feed("!!junk{8012}", &requests));
    EXPECT_EQ(2, requests);
    EXPECT_EQ((std::vector<decoded>{}), feed("}{AX0100}{12}{FFFFF}"));
    EXPECT_EQ((std::vector<decoded>{{1, 3, 0x02, 100}, {4, 3, 0x12, 0}}), feed("{1020064}{10{412}"));
}

TEST(FrameBytes, TheTextHoldsTwoHundredCharactersAndTheNextByteEmptiesIt) {
    std::string full(FRAME_TEXT_MAX, '0');
    // 200 characters are kept (and are no event); the 201st empties the text and is dropped.
    EXPECT_EQ((std::vector<decoded>{}), feed("{" + full + "}"));
    EXPECT_EQ((std::vector<decoded>{{8, 3, 0x012, 0}}), feed("{" + full + "X8012}"));
    // 196 zeros and 8012 fill the text exactly: one 200-character frame, no event.
    EXPECT_EQ((std::vector<decoded>{}), feed("{" + std::string(196, '0') + "8012}"));
    // Without any "{" the text fills the same way.
    EXPECT_EQ((std::vector<decoded>{{4, 3, 0x012, 0}}), feed(full + "54012}"));
}

namespace {

// Items and values of one frame; frames are built into a buffer with guard bytes on both sides.
class Frames : public ::testing::Test {
  protected:
    void SetUp() override {
        memset(items_, 0, sizeof items_);
        memset(values_, 0, sizeof values_);
        used_ = 0;
    }
    config_item &add(int mode, int port, int dev, int pos, int len, int32_t value) {
        config_item &item = items_[used_];
        item.mode = mode;
        item.port = port;
        item.dev = dev;
        item.pos = pos;
        item.len = len;
        values_[used_++] = value;
        return item;
    }
    config_item &digits(int dev, int pos, int len, int32_t value, int port = 2) {
        return add(MODE_NUMERIC_POLLING, port, dev, pos, len, value);
    }
    config_item &led(int pos, int32_t value, int port = 2) {
        return add(MODE_DISCRETE_POLLING, port, 0, pos, 0, value);
    }
    // The frame as sent, after checking that nothing was written outside the frame buffer.
    std::string build_7seg(int outs_max, int device_no = 2) {
        memset(buffer_, '#', sizeof buffer_);
        int n = build_7seg_frame(items_, values_, device_no, outs_max, buffer_ + guard);
        return sent(n, SEG7_FRAME_SIZE);
    }
    std::string build_led(int outs_max, int device_no = 2) {
        memset(buffer_, '#', sizeof buffer_);
        int n = build_led_frame(items_, values_, device_no, outs_max, buffer_ + guard);
        return sent(n, LED_FRAME_SIZE);
    }
    std::string sent(int n, int frame_size) {
        for (int i = 0; i < guard; i++) {
            EXPECT_EQ('#', buffer_[i]) << "before the frame, " << guard - i;
            EXPECT_EQ('#', buffer_[guard + frame_size + i]) << "after the frame, " << i;
        }
        EXPECT_GE(n, 5);
        EXPECT_LE(n, frame_size);
        return std::string(buffer_ + guard, (size_t)n);
    }
    static std::string blanks(int n) { return std::string((size_t)n, ' '); }

    static const int guard = 64;
    static config_item items_[CONFIG_ITEMS_MAX];
    static int32_t values_[CONFIG_ITEMS_MAX];
    char buffer_[LED_FRAME_SIZE + 2 * guard];
    int used_ = 0;
};

config_item Frames::items_[CONFIG_ITEMS_MAX];
int32_t Frames::values_[CONFIG_ITEMS_MAX];

} // namespace

TEST_F(Frames, DefaultSizesGiveBlankFramesOf133And69Bytes) {
    EXPECT_EQ("{7SG" + blanks(128) + "}", build_7seg(0));
    EXPECT_EQ("{LED" + blanks(64) + "}", build_led(0));
    EXPECT_EQ("{7SG" + blanks(16) + "}", build_7seg(16));
    EXPECT_EQ("{LED" + blanks(8) + "}", build_led(8));
}

TEST_F(Frames, DigitsByLengthOptionAndEncoding) {
    struct row {
        int32_t value;
        int opt, encoding;
        const char *shown;
    } rows[] = {
        {12345, 0, ENC_DEC, "123"},  {5, 0, ENC_DEC, "  5"},     {5, 1, ENC_DEC, "005"},
        {5, 0, ENC_HEX, "005"},      {5, 0, ENC_BCD, "005"},     {-5, 1, ENC_DEC, "-05"},
        {-5, 0, ENC_DEC, " -5"},     {0x2AF, 0, ENC_HEX, "2AF"}, {-5, 0, ENC_HEX, "FFF"},
        {0x1234, 1, ENC_BCD, "123"},
    };
    for (const row &r : rows) {
        SetUp();
        config_item &item = digits(1, 2, 3, r.value);
        item.opt = r.opt;
        item.encoding = r.encoding;
        // Unit 1, position 2: payload index 10.
        EXPECT_EQ("{7SG" + blanks(10) + r.shown + blanks(115) + "}", build_7seg(0)) << r.value;
    }
}

TEST_F(Frames, OnlyThisDevicesItemsOfTheirModeUpToTheFirstNop) {
    digits(0, 0, 2, 42);
    digits(0, 0, 1, 7);                         // later items overwrite earlier ones
    digits(0, 4, 2, 99, 3);                     // another device
    digits(0, 6, 0, 99);                        // no digits
    add(MODE_DISCRETE_POLLING, 2, 0, 6, 2, 99); // an LED item is not shown as digits
    add(MODE_UNKNOWN, 2, 0, 6, 2, 99);
    led(0, 2);
    led(1, 3);
    led(3, 1, 1);                              // another device
    add(MODE_DISCRETE_POLLING, 2, 0, 4, 1, 1); // has digits: not an LED
    add(MODE_NUMERIC_POLLING, 2, 0, 5, 0, 1);  // no digits: not an LED either
    led(2, -1);
    add(MODE_NOP, 2, 0, 0, 0, 0);
    digits(0, 7, 1, 8); // after the end of the table
    led(7, 1);
    EXPECT_EQ("{7SG72" + blanks(126) + "}", build_7seg(0));
    EXPECT_EQ("{LED011" + blanks(61) + "}", build_led(0));
}

TEST_F(Frames, CharactersAtTheFrameSizeAndBeyondAreNotSent) {
    digits(1, 6, 3, 123); // payload 14 to 16
    led(5, 1);
    led(6, 1);
    EXPECT_EQ("{7SG" + blanks(14) + "12}", build_7seg(16));
    EXPECT_EQ("{LED" + blanks(5) + "1}", build_led(6));
}

TEST_F(Frames, ItemsAndSizesOutsideTheBuffersAreClippedOrSkipped) {
    // The last unit of the 7-segment buffer is filled; an item running past it keeps what fits.
    digits(47, 0, 6, 123456);
    digits(47, 6, 3, 789);
    // Outside the buffer, or naming no digits: skipped.
    digits(48, 0, 1, 1);
    digits(0x10000000, 0, 1, 1); // its index does not fit in an int
    digits(-1, 9, 1, 1);         // a negative unit, though -1 * 8 + 9 would be in the buffer
    digits(0, -1, 3, 111);
    digits(0, 0, -3, 111);
    digits(0, 0, 10, 111);
    digits(0, 0, 9, -123456789); // 10 characters: the first 9 show
    led(DISCRETE_OUTS_MAX - 1, 1);
    led(DISCRETE_OUTS_MAX, 1);
    led(-1, 1);
    led(0x7FFFFFFF, 1);
    // Sizes above the buffers are cut to them; negative sizes count as none given.
    EXPECT_EQ("{7SG-12345678" + blanks(367) + "12345678}", build_7seg(1000));
    EXPECT_EQ("{7SG-12345678" + blanks(119) + "}", build_7seg(-4));
    EXPECT_EQ("{LED" + blanks(DISCRETE_OUTS_MAX - 1) + "1}", build_led(5000));
    EXPECT_EQ("{LED" + blanks(64) + "}", build_led(-2));
}
