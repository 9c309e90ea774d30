#include "numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct IntCase {
    const char *text;
    int base;
    bool ok;
    int64_t value; // only when ok
};

TEST(ReadLong32, WholeTextWithin32BitsOnEveryPlatform) {
    const IntCase cases[] = {
        {"0", 10, true, 0},
        {"  42", 10, true, 42},
        {"\t+7", 10, true, 7},
        {"-2147483648", 10, true, INT32_MIN},
        {"2147483647", 10, true, INT32_MAX},
        {"2147483648", 10, false, 0},  // a Linux long would take it
        {"-2147483649", 10, false, 0}, // likewise
        {"99999999999999999999999", 10, false, 0},
        {"", 10, false, 0},
        {" ", 10, false, 0},
        {"-", 10, false, 0},
        {"5 ", 10, false, 0}, // nothing may follow
        {"12a", 10, false, 0},
        {"1.5", 10, false, 0},
        {"--5", 10, false, 0},
        {"7fffffff", 16, true, INT32_MAX},
        {"0x1F", 16, true, 31},
        {"-0x10", 16, true, -16},
        {"0x", 16, false, 0},
        {"80000000", 16, false, 0},
        {"0x10", 0, true, 16},
        {"010", 0, true, 8},
        {"08", 0, false, 0},
        {"101", 2, true, 5},
        {"zz", 36, true, 35 * 36 + 35},
        {"1", 1, false, 0},
        {"1", 37, false, 0},
    };
    for (const auto &c : cases) {
        int32_t value = 12345;
        EXPECT_EQ(ReadLong32(c.text, value, c.base), c.ok) << '"' << c.text << "\" base " << c.base;
        EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << "\" base " << c.base;
    }
}

TEST(ReadULong32, SignRefusedAndRangeChecked) {
    const IntCase cases[] = {
        {"4294967295", 10, true, 4294967295LL},
        {"4294967296", 10, false, 0},
        {"-1", 10, false, 0}, // not wrapped round to 4294967295
        {"-0", 10, false, 0},
        {"+5", 10, true, 5},
        {"  5", 10, true, 5},
        {"5 ", 10, false, 0},
        {"", 10, false, 0},
        {"FFFFFFFF", 16, true, 4294967295LL},
        {"100000000", 16, false, 0},
    };
    for (const auto &c : cases) {
        uint32_t value = 777;
        EXPECT_EQ(ReadULong32(c.text, value, c.base), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : 777) << '"' << c.text << '"';
    }
}

TEST(ReadDouble, WholeTextWithPointAsDecimalSeparator) {
    const struct {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},  {"  -2.25", true, -2.25}, {"+.5", true, 0.5},   {"5.", true, 5},
        {"1e3", true, 1000}, {"1E-3", true, 0.001},    {"0x1p4", true, 16},  {"-0X.8", true, -0.5},
        {"1,5", false, 0},   {"2 ", false, 0},         {"12abc", false, 0},  {"abc", false, 0},
        {"", false, 0},      {" ", false, 0},          {"-", false, 0},      {"--1", false, 0},
        {"+-1", false, 0},   {"0x-1", false, 0},       {"0x", false, 0},     {"1e", false, 0},
        {"1e400", false, 0}, {"-1e400", false, 0},     {"1e-400", false, 0},
    };
    for (const auto &c : cases) {
        double value = 99;
        EXPECT_EQ(ReadDouble(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : 99) << '"' << c.text << '"';
    }
}

TEST(ReadDouble, InfinityAndNan) {
    double value = 0;
    ASSERT_TRUE(ReadDouble("inf", value));
    EXPECT_EQ(value, std::numeric_limits<double>::infinity());
    ASSERT_TRUE(ReadDouble("-Infinity", value));
    EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
    ASSERT_TRUE(ReadDouble("nan", value));
    EXPECT_TRUE(std::isnan(value));
}

TEST(IsEmptyText, BlanksAreNotEmpty) {
    EXPECT_TRUE(IsEmptyText(""));
    EXPECT_FALSE(IsEmptyText(" "));
    EXPECT_FALSE(IsEmptyText("0"));
}

TEST(FormatExponent, SevenDigitsAndThreeExponentDigits) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {1, "1.000000e+000"},
        {0, "0.000000e+000"},
        {-0.5, "-5.000000e-001"},
        {1234.5, "1.234500e+003"},
        {32.02932551319648, "3.202933e+001"},
        {1e-300, "1.000000e-300"},
        {0.1, "1.000000e-001"},
        {123456789, "1.234568e+008"},
        {12345665, "1.234566e+007"},  // an exact tie goes to the even digit, as glibc's printf does
        {9.9999996, "1.000000e+001"}, // the carry moves the exponent
        {-1.7976931348623157e308, "-1.797693e+308"},
        {4.9406564584124654e-324, "4.940656e-324"},
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, "nan"},
        {-nan, "-nan"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatExponent(c.value), c.text) << c.value;
}

// The user's locale must change neither reading nor writing: the hub reads "1.5", not "1,5".
TEST(Numbers, LocaleFreeUnderGermanLocale) {
    const char *german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (tools/setup generates it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5") << "the locale did not switch the decimal point";
    double value = 0;
    EXPECT_TRUE(ReadDouble("1.5", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_FALSE(ReadDouble("1,5", value));
    EXPECT_EQ(FormatExponent(1234.5), "1.234500e+003");
    EXPECT_EQ(CalculateNumCalibration({"1023", "", "0", "16383", "-16383", false}).factor, "3.202933e+001");
    std::setlocale(LC_ALL, "C");
}

} // namespace
