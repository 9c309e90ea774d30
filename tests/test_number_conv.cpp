// The hub's number module: BCD, the hexadecimal readers and the atoi/atof rules of the configuration.
#include "number_conv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Conversions, Bcd) {
    struct {
        uint32_t bcd, value;
    } both_ways[] = {{0x0, 0}, {0x1234, 1234}, {0x0200, 200}, {0x99999999, 99999999}, {0x10000000, 10000000}};
    for (auto c : both_ways) {
        EXPECT_EQ(c.value, bcd_to_int(c.bcd)) << std::hex << c.bcd;
        EXPECT_EQ(c.bcd, int_to_bcd(c.value)) << c.value;
    }
    // Digits above 9 count with their value.
    EXPECT_EQ(10u * 10 + 15, bcd_to_int(0xAF));
    EXPECT_EQ(15u * 11111111, bcd_to_int(0xFFFFFFFF));
    // Beyond eight digits only the lowest eight remain.
    EXPECT_EQ(0x00000000u, int_to_bcd(100000000));
    EXPECT_EQ(0x23456789u, int_to_bcd(123456789));
    EXPECT_EQ(0x94967295u, int_to_bcd(0xFFFFFFFF));
}

TEST(Conversions, HexText) {
    struct {
        const char *text;
        int value;
    } pairs[] = {{"3f", 63}, {"G1", 1}, {"FF", 255}, {"a0", 160}, {"A", 160}, {"", 0}, {"-1", 1}};
    for (auto c : pairs)
        EXPECT_EQ(c.value, hex_pair(c.text)) << "'" << c.text << "'";

    EXPECT_EQ(0x12AB34CDu, hex8("12AB34CD"));
    EXPECT_EQ(0x12AB34C0u, hex8("12AB34C")); // the NUL counts as a 0 digit
    EXPECT_EQ(0x12000000u, hex8("12"));      // and so does everything after it
    EXPECT_EQ(0x00000000u, hex8(""));
    EXPECT_EQ(0xFFFFFFFFu, hex8("ffffffff"));
    // Stale characters after the NUL in a buffer are not read.
    char buffer[9] = "ABCDEF12";
    buffer[4] = 0;
    EXPECT_EQ(0xABCD0000u, hex8(buffer));

    struct {
        const char *text;
        uint32_t value;
    } numbers[] = {{"01A", 26},
                   {"Z1", 0},
                   {"", 0},
                   {"  ff", 255},
                   {"0x10", 16},
                   {"12G4", 0x12},
                   {"FFFFFFFF", 0xFFFFFFFF},
                   {"123456789", 0x23456789}, // too long for 32 bits: the low ones, defined
                   {"-1", 0xFFFFFFFF},
                   {"0xZ", 0}};
    for (auto c : numbers)
        EXPECT_EQ(c.value, hex_value(c.text)) << "'" << c.text << "'";
}

TEST(Conversions, DecimalAndFloatText) {
    struct {
        const char *text;
        bool digits;
        int32_t value;
    } decimals[] = {{"42", true, 42},     {"  -7x", true, -7},      {"+3", true, 3},
                    {"", false, 0},       {"-", false, 0},          {"x1", false, 0},
                    {"\t\n12", true, 12}, {"4294967295", true, -1}, {"4294967296", true, 0}};
    for (auto c : decimals) {
        int32_t value = 99;
        EXPECT_EQ(c.digits, dec_read(c.text, &value)) << "'" << c.text << "'";
        EXPECT_EQ(c.value, value) << "'" << c.text << "'";
        EXPECT_EQ(c.value, dec_value(c.text)) << "'" << c.text << "'";
    }
    EXPECT_FLOAT_EQ(1.5f, float_value(" 1.5e0x"));
    EXPECT_FLOAT_EQ(0.0f, float_value("abc"));
    EXPECT_EQ(HUGE_VALF, float_value("1e39"));
    EXPECT_EQ(-HUGE_VALF, float_value("-1e39"));
}

} // namespace
