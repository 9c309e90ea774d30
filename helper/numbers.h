// Number reading and writing for the configuration helper, and the calculators behind its buttons.
//
// Every text the helper reads as a number or writes into a section goes through here, so that:
// - integers stay within 32 bits on every platform (a Windows long has 32 bits, a Linux x86_64 long 64);
// - "." is the decimal point whatever the user's locale, because the hub reads "1.5", never "1,5";
// - a factor prints the same on Windows and Linux.
// No wx and no I/O: texts are UTF-8 std::string, as wxString::utf8_str() gives them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Whole-text readers with the toolkit's rules: leading blanks and a sign are allowed, nothing may follow
// the number. On failure `value` is left unchanged and false is returned; callers apply their default.
bool ReadLong32(const std::string &text, int32_t &value, int base = 10);
// As ReadLong32, but a "-" is refused rather than wrapped round ("-1" is not 4294967295).
bool ReadULong32(const std::string &text, uint32_t &value, int base = 10);
// Decimal (or hexadecimal "0x") floating point, "inf", "infinity" and "nan"; a value beyond the range
// of a double, or one that underflows, is refused.
bool ReadDouble(const std::string &text, double &value);
// Only "" is empty; a text of blanks is not.
bool IsEmptyText(const std::string &text);

// The helper's "%e" text: seven significant digits, an exponent of at least three digits (msvcrt's form),
// "inf", "-inf", "nan", "-nan" for the values that have no digits.
std::string FormatExponent(double value);

// printf's "%<width>.<precision>f" without the locale: "." always, blanks on the left up to `width`;
// "inf", "-inf", "nan", "-nan" (padded likewise) for the values that have no digits.
std::string FormatFixed(double value, int width, int precision);

// Factor and zero offset as the calibration calculators write them into their fields.
struct CalibrationTexts {
    std::string factor;
    std::string zeroOffset;
};

// NumCtrls page: device values at the control's ends (and its centre) against the simulator values wanted.
// The zero offset is truncated toward zero; one with no 64-bit integer value stays as it is (a whole
// number beyond that range, "inf", "-inf" or "nan").
struct NumCalibrationInput {
    std::string deviceMax, devCenter, deviceMin, simMax, simMin;
    bool hasCenter = false;
};
CalibrationTexts CalculateNumCalibration(const NumCalibrationInput &in);

// Indication page: two pairs of indication and simulator values. Returns false, leaving `out` as it was,
// when one of the four texts is empty (the fields then keep their texts).
struct IndicCalibrationInput {
    std::string indicMax, indicMin, simMax, simMin;
};
bool CalculateIndicCalibration(const IndicCalibrationInput &in, CalibrationTexts &out);

// Axes page: the axis section's calibration, read from the page's texts (device values as 32-bit
// integers, simulator values as doubles; a text that does not read counts as 0). The texts are the
// section's "%11.5f" factor and "%6.0f" offset. A range of 0 gives an infinite or NaN factor, written
// as such.
struct AxisCalibrationInput {
    std::string deviceMax, devCenter, deviceMin, simMax, simMin;
    bool hasCenter = false;
};
struct AxisCalibrationTexts {
    std::string factor;
    std::string offset;
};
AxisCalibrationTexts CalculateAxisCalibration(const AxisCalibrationInput &in);

// Mask calculator; entry n is bit n.
using MaskBits = std::array<bool, 32>;
std::string MaskTextFromBits(const MaskBits &bits);
// A text that is not a whole unsigned 32-bit decimal number counts as 0 (all bits clear).
MaskBits BitsFromMaskText(const std::string &text);
