#include "number_conv.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// -1 for a character that is no hexadecimal digit.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// White space and a sign, as the "%X" and atoi rules skip them; whether the sign was a minus.
const char *skip_space_and_sign(const char *text, bool *negative) {
    while (is_space(*text))
        text++;
    *negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    return text;
}

} // namespace

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hex_read(const char *text, uint32_t *value) {
    bool negative;
    text = skip_space_and_sign(text, &negative);
    if (text[0] == '0' && (text[1] == 'X' || text[1] == 'x') && hex_digit(text[2]) >= 0) text += 2;
    // Counted in 32 bits and kept to them: sscanf's "%X" leaves a number too big for its int undefined.
    uint32_t v = 0;
    bool digits = false;
    for (int d; (d = hex_digit(*text)) >= 0; text++, digits = true)
        v = v * 16u + (uint32_t)d;
    if (!digits) return 0;
    *value = negative ? 0u - v : v;
    return 1;
}

uint32_t hex_value(const char *text) {
    uint32_t value = 0;
    return hex_read(text, &value) ? value : 0;
}

uint32_t hex_digits(const char *text, int n) {
    uint32_t value = 0;
    bool ended = false;
    for (int i = 0; i < n; i++) {
        ended = ended || !text[i];
        int d = ended ? 0 : hex_digit(text[i]);
        value = value << 4 | (uint32_t)(d < 0 ? 0 : d);
    }
    return value;
}

int hex_pair(const char *text) {
    return (int)hex_digits(text, 2);
}

uint32_t hex8(const char *text) {
    return hex_digits(text, 8);
}

uint32_t bcd_to_int(uint32_t v) {
    uint32_t value = 0, scale = 1;
    for (int group = 0; group < 8; group++, scale *= 10)
        value += ((v >> (4 * group)) & 15) * scale;
    return value;
}

uint32_t int_to_bcd(uint32_t v) {
    uint32_t bcd = 0;
    // Digits beyond the eighth have no group to go to; an 8-digit unit shows the low ones anyway.
    for (int group = 0; group < 8 && v != 0; group++, v /= 10)
        bcd |= (v % 10) << (4 * group);
    return bcd;
}

bool dec_read(const char *text, int32_t *value) {
    bool negative;
    text = skip_space_and_sign(text, &negative);
    uint32_t v = 0;
    bool digits = false;
    for (; *text >= '0' && *text <= '9'; text++, digits = true)
        v = v * 10u + (uint32_t)(*text - '0');
    if (negative) v = 0u - v;
    *value = (int32_t)v;
    return digits;
}

int32_t dec_value(const char *text) {
    int32_t value;
    dec_read(text, &value);
    return value;
}

float float_of(double d) {
    if (d > FLT_MAX) return HUGE_VALF;
    if (d < -FLT_MAX) return -HUGE_VALF;
    return (float)d;
}

float float_value(const char *text) {
    return float_of(atof(text));
}
