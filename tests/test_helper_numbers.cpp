/*
 * Table-driven checks of the numeric helpers: whole-text readers for signed and unsigned 32-bit
 * integers and for doubles, locale-free formatters for an exponent form and a printf-style fixed
 * field, and the calibration calculators that read page texts, compute with them and format the
 * results. Most reader cases seed the target with a sentinel, which shows that a refused text
 * leaves the target untouched. The calibration cases compare formatted strings, so each case
 * checks reading, arithmetic and formatting together. The locale test switches the whole process
 * and sets "C" back at its end, which the later tests expect.
 */
#include "numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// One reading case shared by both integer tables; value is 64-bit so that INT32_MIN and 4294967295
// both fit in one field.
struct IntCase {
    const char *text;
    int base;
    bool ok;
    int64_t value; // only when ok
};

TEST(ReadLong32, WholeTextWithin32BitsOnEveryPlatform) {
    // Blanks and a sign may lead, but nothing may trail. Base 16 also takes a "0x" prefix. Base 0
    // picks the base from the prefix, so "0x10" is 16, "010" is octal 8 and "08" fails. Bases
    // outside 2 to 36 fail. Example: "zz" in base 36 is 35 * 36 + 35 = 1295.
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
        // The sentinel must survive every refused text, because the reader writes value only on
        // success.
        int32_t value = 12345;
        EXPECT_EQ(ReadLong32(c.text, value, c.base), c.ok) << '"' << c.text << "\" base " << c.base;
        EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << "\" base " << c.base;
    }
}

TEST(ReadULong32, SignRefusedAndRangeChecked) {
    // Any minus is refused, even "-0", whose value would fit; "+" is accepted. 4294967295 is the
    // largest value, and one more fails in either base.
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
    // Hexadecimal floats are read too: "0x1p4" is 1 * 2^4 = 16 and "-0X.8" is -8/16 = -0.5.
    // Results outside double range fail in both directions, "1e400" by overflow and "1e-400" by
    // underflow. A comma in place of the point also fails.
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
    // Exact comparison holds for infinity; NaN compares unequal to itself, so it is checked with
    // isnan.
    EXPECT_EQ(value, std::numeric_limits<double>::infinity());
    ASSERT_TRUE(ReadDouble("-Infinity", value));
    EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
    ASSERT_TRUE(ReadDouble("nan", value));
    EXPECT_TRUE(std::isnan(value));
}

// Only a zero-length text is empty. The calibration cases rely on " " counting as typed text that
// reads as 0.
TEST(IsEmptyText, BlanksAreNotEmpty) {
    EXPECT_TRUE(IsEmptyText(""));
    EXPECT_FALSE(IsEmptyText(" "));
    EXPECT_FALSE(IsEmptyText("0"));
}

// The form is one digit, six decimals and a signed three-digit exponent. 32.02932551319648 rounds
// at its seventh significant digit to 3.202933. 9.9999996 rounds up to 10.000000, so the mantissa
// becomes 1 and the exponent +001. Infinities and NaN are written in lower case with their sign,
// and a negated NaN keeps its minus.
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

// Fields are right-aligned with blanks to the width and rounded to the precision; a longer result
// is written whole. -0.000004 rounds to zero but keeps its minus. -499.6 at precision 0 becomes
// -500, padded to six characters. 1e20 takes 21 characters in a field of 6.
TEST(FormatFixed, PrintfFieldsWithoutLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        int width, precision;
        const char *text;
    } cases[] = {
        {32.768, 11, 5, "   32.76800"},
        {-0.000004, 11, 5, "   -0.00000"},
        {123456789.123456, 11, 5, "123456789.12346"}, // wider than the field: written in full
        {500, 6, 0, "   500"},
        {-499.6, 6, 0, "  -500"},
        {2.5, 6, 0, "     2"}, // an exact tie goes to the even number, as glibc's printf does
        {1e20, 6, 0, "100000000000000000000"},
        {inf, 11, 5, "        inf"},
        {-inf, 6, 0, "  -inf"},
        {nan, 6, 0, "   nan"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.width, c.precision), c.text) << c.value;
}

// Input order is device maximum, centre, device minimum, simulator maximum, simulator minimum,
// then whether a centre is used. The factor is 32766 / 1023 = 32.029... Without a centre, the zero
// offset is 1023 - 16383 / factor = 511.5, truncated toward zero to 511. With a centre, the centre
// text is truncated instead, so -0.7 gives 0 without a sign. With the simulator minimum " " read
// as 0, the zero offset is 1023 - 16383 / (16383 / 1023) = 0.
TEST(CalculateNumCalibration, FactorAndTruncatedZeroOffset) {
    const struct {
        NumCalibrationInput in;
        const char *factor, *zeroOffset;
    } cases[] = {
        // 1023 - 16383 / factor = 511.5, truncated
        {{"1023", "", "0", "16383", "-16383", false}, "3.202933e+001", "5.110000e+002"},
        {{"1023", "512", "0", "16383", "-16383", true}, "3.202933e+001", "5.120000e+002"},
        {{"1023", "511.9", "0", "16383", "-16383", true}, "3.202933e+001", "5.110000e+002"},
        {{"1023", "-3.7", "0", "16383", "-16383", true}, "3.202933e+001", "-3.000000e+000"},
        {{"1023", "-0.7", "0", "16383", "-16383", true}, "3.202933e+001", "0.000000e+000"}, // no "-0"
        // Any end field empty: 1 and 0 whatever the others hold.
        {{"", "5", "0", "16383", "-16383", true}, "1.000000e+000", "0.000000e+000"},
        {{"1023", "", "", "16383", "-16383", false}, "1.000000e+000", "0.000000e+000"},
        {{"1023", "", "0", "", "-16383", false}, "1.000000e+000", "0.000000e+000"},
        {{"1023", "", "0", "16383", "", false}, "1.000000e+000", "0.000000e+000"},
        {{"1023", "", "0", "16383", "-16383", true}, "1.000000e+000", "0.000000e+000"}, // centre empty
        {{"500", "", "500", "16383", "-16383", false}, "1.000000e+000", "0.000000e+000"},
        {{"500", "7", "500", "16383", "-16383", true}, "1.000000e+000", "0.000000e+000"},
        // Texts that do not read count as 0, but are not empty: the calculation runs.
        {{"1023", "", "abc", "16383", "-16383", false}, "3.202933e+001", "5.110000e+002"},
        {{"1023", "", "12abc", "16383", "-16383", false}, "3.202933e+001", "5.110000e+002"},
        {{"1023", "", "-----", "16383", "-16383", false}, "3.202933e+001", "5.110000e+002"},
        {{"1023", "", "0", "16383", " ", false}, "1.601466e+001", "0.000000e+000"},
        {{"1023", "", "0", "16383", "-16383", false}, "3.202933e+001", "5.110000e+002"},
    };
    for (const auto &c : cases) {
        CalibrationTexts out = CalculateNumCalibration(c.in);
        EXPECT_EQ(out.factor, c.factor) << c.in.deviceMax << '/' << c.in.devCenter << '/' << c.in.deviceMin;
        EXPECT_EQ(out.zeroOffset, c.zeroOffset)
            << c.in.deviceMax << '/' << c.in.devCenter << '/' << c.in.deviceMin;
    }
}

// A zero offset beyond a 64-bit integer, infinite or NaN has no defined integer conversion: it is shown
// as the whole number it already is, or as inf/nan, never as an arbitrary integer.
TEST(CalculateNumCalibration, ZeroOffsetWithoutFiniteOrIntegerValue) {
    // Equal simulator ends give a factor of 0 / 1023 = 0, and 5 / 0 is infinity, so 1023 - inf is
    // -inf. A centre of "inf", "1e30" or "-9.3e18" cannot be truncated into a 64-bit integer, so
    // it is shown unchanged in exponent form.
    const struct {
        NumCalibrationInput in;
        const char *factor, *zeroOffset;
    } cases[] = {
        {{"1023", "", "0", "5", "5", false}, "0.000000e+000", "-inf"}, // 1023 - 5 / 0
        {{"1023", "", "0", "-5", "-5", false}, "0.000000e+000", "inf"},
        {{"1023", "inf", "0", "1", "0", true}, "9.775171e-004", "inf"},
        {{"1023", "1e30", "0", "1", "0", true}, "9.775171e-004", "1.000000e+030"},
        {{"1023", "-9.3e18", "0", "1", "0", true}, "9.775171e-004", "-9.300000e+018"},
    };
    for (const auto &c : cases) {
        CalibrationTexts out = CalculateNumCalibration(c.in);
        EXPECT_EQ(out.factor, c.factor) << c.in.devCenter << ' ' << c.in.simMax;
        EXPECT_EQ(out.zeroOffset, c.zeroOffset) << c.in.devCenter << ' ' << c.in.simMax;
    }
    // SimMax = SimMin = 0: 0 / 0 is NaN, shown with the sign it has.
    std::string zeroOffset = CalculateNumCalibration({"1023", "", "0", "0", "0", false}).zeroOffset;
    // Either sign of NaN is accepted, because 0 / 0 takes whatever sign the processor produces.
    EXPECT_TRUE(zeroOffset == "nan" || zeroOffset == "-nan") << zeroOffset;
}

// The factor is the first pair's difference over the second pair's: (100 - 0) / (50 - 0) = 2, and
// swapping the first pair gives -2. A text that does not read counts as 0, as "12abc" shows. Equal
// second-pair values divide by zero into infinities.
TEST(CalculateIndicCalibration, TwoPairsGiveFactorAndZeroOffset) {
    const struct {
        IndicCalibrationInput in;
        const char *factor, *zeroOffset;
    } cases[] = {
        {{"100", "0", "50", "0"}, "2.000000e+000", "0.000000e+000"},
        {{"0", "100", "50", "0"}, "-2.000000e+000", "1.000000e+002"},
        {{"100", "12abc", "50", "0"}, "2.000000e+000", "0.000000e+000"}, // 12abc counts as 0
        {{"100", "0", "50", "50"}, "inf", "-inf"},
        {{"0", "100", "50", "50"}, "-inf", "inf"},
    };
    for (const auto &c : cases) {
        CalibrationTexts out;
        ASSERT_TRUE(CalculateIndicCalibration(c.in, out)) << c.in.indicMax << '/' << c.in.indicMin;
        EXPECT_EQ(out.factor, c.factor) << c.in.indicMax << '/' << c.in.indicMin;
        EXPECT_EQ(out.zeroOffset, c.zeroOffset) << c.in.indicMax << '/' << c.in.indicMin;
    }
    CalibrationTexts nan;
    // With both pairs equal the division is 0 / 0; only "nan" is searched for because its sign may
    // vary.
    ASSERT_TRUE(CalculateIndicCalibration({"7", "7", "3", "3"}, nan));
    EXPECT_NE(nan.factor.find("nan"), std::string::npos) << nan.factor;
    EXPECT_NE(nan.zeroOffset.find("nan"), std::string::npos) << nan.zeroOffset;
}

// The sentinel texts show that an empty field makes the call return false before anything is
// written.
TEST(CalculateIndicCalibration, AnEmptyTextLeavesTheResultsAlone) {
    const IndicCalibrationInput inputs[] = {
        {"", "0", "50", "0"}, {"100", "", "50", "0"}, {"100", "0", "", "0"}, {"100", "0", "50", ""}};
    for (const auto &in : inputs) {
        CalibrationTexts out{"kept", "kept too"};
        EXPECT_FALSE(CalculateIndicCalibration(in, out));
        EXPECT_EQ(out.factor, "kept");
        EXPECT_EQ(out.zeroOffset, "kept too");
    }
}

// The factor is (simulator maximum - minimum) / (device maximum - minimum), written 11 wide with
// five decimals. The offset is device maximum - simulator maximum / factor, or the centre when one
// is used, written as a 6-wide whole number. Example: 32768 / 1000 = 32.768, and 1000 - 16384 /
// 32.768 = 500. In the last case the device range 2147483647 - -2147483648 = 4294967295 is worked
// out beyond 32 bits, giving factor 1 and offset -2147483648.
TEST(CalculateAxisCalibration, FactorAndOffsetFields) {
    const struct {
        AxisCalibrationInput in;
        const char *factor, *offset;
    } cases[] = {
        {{"1000", "", "0", "16384", "-16384", false}, "   32.76800", "   500"},
        {{"1000", "512", "0", "16384", "-16384", true}, "   32.76800", "   512"},
        {{"1000", "", "0", "16384", "-16384", true}, "   32.76800", "     0"},     // empty centre reads 0
        {{"0", "", "1000", "16384", "-16384", false}, "  -32.76800", "   500"},    // nothing swapped
        {{"1000", "", "0", "16384.5 ", "-16384", false}, "   16.38400", "  1000"}, // "16384.5 " reads 0
        {{"1000", "", "1000", "1", "0", false}, "        inf", "  1000"},
        {{"1000", "", "0", "1", "1", false}, "    0.00000", "  -inf"},
        {{"1000", "", "1000", "1", "0", true}, "        inf", "     0"},
        // The range of the two 32-bit extremes does not fit 32 bits.
        {{"2147483647", "", "-2147483648", "4294967295", "0", false}, "    1.00000", "-2147483648"},
    };
    for (const auto &c : cases) {
        AxisCalibrationTexts out = CalculateAxisCalibration(c.in);
        EXPECT_EQ(out.factor, c.factor) << c.in.deviceMax << '/' << c.in.deviceMin << '/' << c.in.simMax;
        EXPECT_EQ(out.offset, c.offset) << c.in.deviceMax << '/' << c.in.deviceMin << '/' << c.in.simMax;
    }
}

// Bit i of the array stands for 2^i in an unsigned decimal text. Reading back accepts only a whole
// unsigned decimal within 32 bits; any other text gives all bits clear.
TEST(MaskCalculator, BitsToTextAndBack) {
    MaskBits all;
    all.fill(true);
    EXPECT_EQ(MaskTextFromBits(all), "4294967295");
    MaskBits top{};
    top[31] = true;
    EXPECT_EQ(MaskTextFromBits(top), "2147483648");
    EXPECT_EQ(MaskTextFromBits(MaskBits{}), "0");

    MaskBits five{};
    five[0] = five[2] = true;
    EXPECT_EQ(BitsFromMaskText("5"), five);
    EXPECT_EQ(BitsFromMaskText("4294967295"), all);
    EXPECT_EQ(BitsFromMaskText("2147483648"), top);
    for (const char *unreadable : {"", "12a", "5 ", "4294967296", "-1", "0x0F"})
        EXPECT_EQ(BitsFromMaskText(unreadable), MaskBits{}) << '"' << unreadable << '"';
}

// The user's locale must change neither reading nor writing: the hub reads "1.5", not "1,5".
TEST(Numbers, LocaleFreeUnderGermanLocale) {
    // glibc's name first, then msvcrt's (the Windows build under Wine).
    const char *german = nullptr;
    // setlocale returns null for a name the platform lacks, so the first accepted name wins.
    for (const char *name : {"de_DE.UTF-8", "German_Germany.1252", "German"})
        if (!german) german = std::setlocale(LC_ALL, name);
    if (!german) GTEST_SKIP() << "no German locale (on Linux tools/setup generates de_DE.UTF-8)";
    // Without a comma as the decimal point, the checks below would not show that the helpers
    // ignore the locale.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",") << german << " did not switch the decimal point";
    double value = 0;
    EXPECT_TRUE(ReadDouble("1.5", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_FALSE(ReadDouble("1,5", value));
    EXPECT_EQ(FormatExponent(1234.5), "1.234500e+003");
    EXPECT_EQ(CalculateNumCalibration({"1023", "", "0", "16383", "-16383", false}).factor, "3.202933e+001");
    EXPECT_EQ(CalculateAxisCalibration({"1000", "", "0", "16384", "-16384", false}).factor, "   32.76800");
    // Puts the C locale back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

} // namespace
