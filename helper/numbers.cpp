#include "numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// The C locale's blanks: what strtol and strtod skip there. Fixed, so that no locale widens the set.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

bool HasHexPrefix(const std::string &text, size_t pos) {
    return pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X');
}

// Reads blanks, a sign and the digits of `text` in strtoul's manner (base 0 picks 16 for "0x", 8 for a
// leading 0, else 10), but all of the text and without locale. The magnitude saturates one past `limit`,
// so that any value beyond it is seen as too large without overflowing.
bool ReadMagnitude(const std::string &text, int base, uint64_t limit, bool &negative, uint64_t &magnitude) {
    if (base != 0 && (base < 2 || base > 36)) return false;
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    // As in strtol, "0x" is only a prefix when a hexadecimal digit follows it; otherwise the "0" is the
    // number and the "x" is text after it.
    if ((base == 0 || base == 16) && HasHexPrefix(text, pos) && pos + 2 < text.size() &&
        DigitValue(text[pos + 2]) < 16) {
        pos += 2;
        base = 16;
    } else if (base == 0) {
        base = pos < text.size() && text[pos] == '0' ? 8 : 10;
    }
    size_t first = pos;
    uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        int digit = DigitValue(text[pos]);
        if (digit >= base) break;
        if (value <= limit) value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (pos == first || pos != text.size()) return false;
    magnitude = value;
    return true;
}

// The calculators count a text that is not a number as a whole as 0.
double DoubleOrZero(const std::string &text) {
    double value = 0;
    ReadDouble(text, value);
    return value;
}

CalibrationTexts Texts(double factor, double zeroOffset) {
    return {FormatExponent(factor), FormatExponent(zeroOffset)};
}

// The zero offset is a whole number toward zero. A cast to a 64-bit integer would do that within its
// range but is undefined outside it; trunc gives the same number inside the range and stays defined
// beyond: an out-of-range value is already whole, and an infinity or NaN passes through, so the field
// shows that the calibration has no finite result rather than a made-up number.
double TruncateTowardZero(double value) {
    double whole = std::trunc(value);
    return whole == 0 ? 0.0 : whole; // -0.5 gives 0, not -0, as an integer would
}

} // namespace

bool ReadLong32(const std::string &text, int32_t &value, int base) {
    bool negative;
    uint64_t magnitude;
    const uint64_t limit = uint64_t{1} << 31;
    if (!ReadMagnitude(text, base, limit, negative, magnitude)) return false;
    if (negative ? magnitude > limit : magnitude >= limit) return false;
    value =
        negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

bool ReadULong32(const std::string &text, uint32_t &value, int base) {
    bool negative;
    uint64_t magnitude;
    const uint64_t limit = std::numeric_limits<uint32_t>::max();
    if (!ReadMagnitude(text, base, limit, negative, magnitude)) return false;
    if (negative || magnitude > limit) return false;
    value = static_cast<uint32_t>(magnitude);
    return true;
}

bool ReadDouble(const std::string &text, double &value) {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    auto format = std::chars_format::general;
    if (HasHexPrefix(text, pos)) {
        pos += 2;
        format = std::chars_format::hex;
    }
    const char *begin = text.data() + pos;
    const char *end = text.data() + text.size();
    if (begin == end || *begin == '+' || *begin == '-') return false; // from_chars would take a second "-"
    double parsed = 0;
    auto result = std::from_chars(begin, end, parsed, format);
    if (result.ec != std::errc() || result.ptr != end) return false;
    value = negative ? -parsed : parsed;
    return true;
}

bool IsEmptyText(const std::string &text) {
    return text.empty();
}

std::string FormatExponent(double value) {
    // to_chars ignores the locale and rounds correctly everywhere; only the exponent's width differs
    // from msvcrt's "%e", which the sections have always carried.
    char buffer[100];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    std::string text(buffer, result.ptr);
    size_t e = text.find('e');
    if (e == std::string::npos) return text; // inf, nan
    size_t digits = text.size() - (e + 2);
    if (digits < 3) text.insert(e + 2, 3 - digits, '0');
    return text;
}

std::string FormatFixed(double value, int width, int precision) {
    // Wide enough for the 309 integer digits of the largest double and any precision a section uses.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

CalibrationTexts CalculateNumCalibration(const NumCalibrationInput &in) {
    if (IsEmptyText(in.deviceMax) || IsEmptyText(in.deviceMin) || IsEmptyText(in.simMin) ||
        IsEmptyText(in.simMax))
        return Texts(1, 0);
    double deviceMax = DoubleOrZero(in.deviceMax), deviceMin = DoubleOrZero(in.deviceMin);
    double simMax = DoubleOrZero(in.simMax), simMin = DoubleOrZero(in.simMin);
    double devCenter = DoubleOrZero(in.devCenter);
    if (deviceMax == deviceMin || (in.hasCenter && IsEmptyText(in.devCenter))) return Texts(1, 0);
    double factor = (simMax - simMin) / (deviceMax - deviceMin);
    double zeroOffset = in.hasCenter ? devCenter : deviceMax - simMax / factor;
    return Texts(factor, TruncateTowardZero(zeroOffset));
}

bool CalculateIndicCalibration(const IndicCalibrationInput &in, CalibrationTexts &out) {
    if (IsEmptyText(in.indicMax) || IsEmptyText(in.indicMin) || IsEmptyText(in.simMax) ||
        IsEmptyText(in.simMin))
        return false;
    double indicMax = DoubleOrZero(in.indicMax), indicMin = DoubleOrZero(in.indicMin);
    double simMax = DoubleOrZero(in.simMax), simMin = DoubleOrZero(in.simMin);
    double factor = (indicMax - indicMin) / (simMax - simMin);
    out = Texts(factor, indicMax - simMax * factor);
    return true;
}

AxisCalibrationTexts CalculateAxisCalibration(const AxisCalibrationInput &in) {
    int32_t deviceMax = 0, devCenter = 0, deviceMin = 0;
    ReadLong32(in.deviceMax, deviceMax);
    ReadLong32(in.devCenter, devCenter);
    ReadLong32(in.deviceMin, deviceMin);
    double simMax = DoubleOrZero(in.simMax), simMin = DoubleOrZero(in.simMin);
    // Taken in 64 bits: the difference of two 32-bit values can overflow 32 bits.
    double range = static_cast<double>(int64_t{deviceMax} - int64_t{deviceMin});
    double factor = (simMax - simMin) / range;
    double offset = in.hasCenter ? devCenter : deviceMax - simMax / factor;
    return {FormatFixed(factor, 11, 5), FormatFixed(offset, 6, 0)};
}

std::string MaskTextFromBits(const MaskBits &bits) {
    uint32_t mask = 0;
    for (size_t n = 0; n < bits.size(); ++n)
        if (bits[n]) mask |= uint32_t{1} << n;
    return std::to_string(mask);
}

MaskBits BitsFromMaskText(const std::string &text) {
    uint32_t mask = 0;
    ReadULong32(text, mask);
    MaskBits bits{};
    for (size_t n = 0; n < bits.size(); ++n)
        bits[n] = (mask >> n) & 1;
    return bits;
}
