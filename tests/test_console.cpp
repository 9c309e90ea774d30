// The console module's portable behaviour: code-page translation, the formatted print and its limit,
// timestamps and upper-casing. Runs on both platforms.
#include "console.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using test_support::capture;

// The table checks the edges of each translated range: 0xC0 to 0xEF move down by 0x40, 0xF0 to
// 0xFF move down by 0x10, and 0xA8 and 0xB8 map alone, while neighbours such as 0xA7 and 0xB9
// stay.
TEST(Cp1251ToCp866, MapsTheCyrillicRangesAndLeavesTheRest) {
    struct {
        unsigned char in, out;
    } cases[] = {
        {'A', 'A'},   {0x7F, 0x7F}, {0x80, 0x80}, {0xA7, 0xA7}, {0xA8, 0xF0}, {0xB8, 0xF1},
        {0xB9, 0xB9}, {0xC0, 0x80}, {0xDF, 0x9F}, {0xE0, 0xA0}, {0xEF, 0xAF}, {0xF0, 0xE0},
        {0xFF, 0xEF},
    };
    for (auto c : cases) {
        // Each byte is converted as a one-character string, so the terminator ends the conversion
        // right after it.
        char text[2] = {(char)c.in, 0};
        EXPECT_EQ(0, cp1251_to_cp866(text));
        EXPECT_EQ(c.out, (unsigned char)text[0]) << "byte 0x" << std::hex << (int)c.in;
    }
    char ascii[] = "Config loaded with no errors 0123 {}";
    cp1251_to_cp866(ascii);
    EXPECT_STREQ("Config loaded with no errors 0123 {}", ascii);
}

TEST(ConsolePrint, PrintsPercentSignsOfArgumentsLiterally) {
    capture err(2);
    // The "%" arrives through %s and so is no directive; the return counts the 4 characters
    // printed.
    int n = console_print("%s", "100%");
    EXPECT_EQ("100%", err.text());
    EXPECT_EQ(4, n);
}

TEST(ConsolePrint, CutsTextLongerThanItsBufferInsteadOfOverflowing) {
    std::string longer(5000, 'x');
    capture err(2);
    int n = console_print("%s", longer.c_str());
    // A 5000-character argument is cut to CONSOLE_PRINT_MAX - 1 characters, and the return is that
    // printed length, not 5000.
    EXPECT_EQ(CONSOLE_PRINT_MAX - 1, n);
    EXPECT_EQ(std::string(CONSOLE_PRINT_MAX - 1, 'x'), err.text());
}

TEST(StrToupper, UpperCasesInPlace) {
    char text[] = "mode = discrete_event; 0bc0";
    // Digits, spaces and punctuation keep their value; only the letters change, and the call gives
    // 0.
    EXPECT_EQ(0, str_toupper(text));
    EXPECT_STREQ("MODE = DISCRETE_EVENT; 0BC0", text);
}

TEST(Timestamps, HaveTheirFixedShapes) {
    std::string compact = timestamp_compact();
    // The compact stamp is eight digits, a dash at index 8, then six digits.
    ASSERT_EQ(15u, compact.size()) << compact;
    for (size_t i = 0; i < compact.size(); i++) {
        if (i == 8)
            EXPECT_EQ('-', compact[i]);
        else
            EXPECT_TRUE(isdigit((unsigned char)compact[i])) << compact;
    }
    std::string display = timestamp_display();
    // The display stamp has dots at 2 and 5, two spaces at 10 and 11, and a colon at 14; the other
    // positions are not checked.
    ASSERT_EQ(17u, display.size()) << display;
    EXPECT_EQ('.', display[2]);
    EXPECT_EQ('.', display[5]);
    EXPECT_EQ("  ", display.substr(10, 2));
    EXPECT_EQ(':', display[14]);
}
