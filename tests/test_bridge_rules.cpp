// The offset bridge's arithmetic alone, on the case tables the stand-in tests run too: no simulator,
// the items loaded from their configuration text.
#include "bridge_cases.h"
#include "bridge_rules.h"
#include "config.h"
#include "ini.h"

#include <gtest/gtest.h>

#include <string>

using namespace bridge_cases;

namespace {

// Runs the two halves of a load on text with no file: start, parse through config_handler and the
// fault handler, publish; it expects a parse result of 0 and no config errors, and returns a copy
// of item 0.
config_item load_item(const std::string &ini) {
    config_load_start();
    EXPECT_EQ(0, ini_read_text(ini.c_str(), config_handler, nullptr, config_fault_handler));
    config_publish();
    EXPECT_EQ(0, config_errors);
    return config_items[0];
}

// Writes the low size bytes of v, least significant first: v 0x0102 with size 2 gives {0x02,
// 0x01}; bytes past size are left alone.
void put_bytes(uint8_t *bytes, int size, uint64_t v) {
    for (int i = 0; i < size; i++)
        bytes[i] = (uint8_t)(v >> (8 * i));
}

// Reads bytes back the same way: {0x02, 0x01} gives 0x0102.
uint64_t get_bytes(const uint8_t *bytes, int size) {
    uint64_t v = 0;
    for (int i = size - 1; i >= 0; i--)
        v = v << 8 | bytes[i];
    return v;
}

TEST(BridgeRules, OnlySteppingPressingAndReleasingKindsDriveItems) {
    for (int kind = 0; kind < 16; kind++) {
        int expected = kind == 1 || kind == 2 ? EVENT_STEP
                       : kind == 4            ? EVENT_RELEASE
                       : kind == 8            ? EVENT_PRESS
                                              : EVENT_NONE;
        EXPECT_EQ(expected, event_flag(kind)) << kind;
    }
}

TEST(BridgeRules, EachModeWritesWhatItsRulesGive) {
    for (auto c : event_cases) {
        SCOPED_TRACE(c.what);
        config_item item = load_item(std::string("[KEY0018]\nmode=") + c.keys + "\noffset=0BC0\n");
        // The item's byte count is the size its keys give, the size the case records.
        EXPECT_EQ((uint32_t)c.size, item_bytes(item));
        int flag = event_flag(c.kind);
        ASSERT_NE(EVENT_NONE, flag);
        int exchanges = item_event_exchanges(item, flag);
        EXPECT_EQ(c.exchanges, exchanges);
        // An event that makes no exchange has no bytes to build.
        if (exchanges == 0) continue;
        uint8_t buffer[CONFIG_RAW_SIZE] = {};
        // Two exchanges are a read and a write, so the buffer first holds the bytes the read would
        // bring; with one exchange it starts all zero.
        if (exchanges == 2) put_bytes(buffer, c.size, c.before);
        item_event_bytes(item, c.value, flag, buffer);
        EXPECT_EQ(c.after, get_bytes(buffer, c.size)) << std::hex << get_bytes(buffer, c.size);
    }
}

TEST(BridgeRules, PolledBytesBecomeOutputValues) {
    for (auto c : output_cases) {
        SCOPED_TRACE(c.what);
        config_item item = load_item(std::string("[IND x]\nmode=") + c.keys + "\noffset=0BC0\n");
        uint8_t raw[CONFIG_RAW_SIZE] = {};
        put_bytes(raw, c.size, c.bytes);
        int32_t value = 12345;
        EXPECT_TRUE(item_output_value(item, raw, &value));
        EXPECT_EQ(c.expected, value);
    }
    // An event item yields no output value and leaves the value as it was.
    config_item event_item = load_item("[KEY0018]\nmode=discrete_event\nsize=1\n");
    uint8_t raw[CONFIG_RAW_SIZE] = {1};
    int32_t value = 12345;
    EXPECT_FALSE(item_output_value(event_item, raw, &value));
    EXPECT_EQ(12345, value);
}

TEST(BridgeRules, NumbersOutsideTheInt32RangeBecome0x80000000) {
    for (auto c : int32_range_cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.factor << " " << c.zoffset);
        config_item item{};
        item.mode = MODE_NUMERIC_EVENT;
        item.type = TYPE_INT;
        item.size = 4;
        item.factor = c.factor;
        item.zoffset = c.zoffset;
        uint8_t buffer[CONFIG_RAW_SIZE] = {};
        // A numeric event is written without a read.
        ASSERT_EQ(1, item_event_exchanges(item, EVENT_STEP));
        item_event_bytes(item, c.value, EVENT_STEP, buffer);
        EXPECT_EQ((uint32_t)c.written, get_bytes(buffer, 4));

        item.mode = MODE_NUMERIC_POLLING;
        item.zoffset = -c.zoffset;
        put_bytes(buffer, 4, (uint32_t)c.value);
        int32_t value = 12345;
        EXPECT_TRUE(item_output_value(item, buffer, &value));
        EXPECT_EQ(c.polled, value);
    }
}

} // namespace
