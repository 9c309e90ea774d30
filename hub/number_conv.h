// The hub's number readers and conversions, pure text and bit work: hexadecimal by the "%X" rules
// (offsets in the configuration, short frames of a board), fixed-width hexadecimal digits (long frames,
// the detection answer), BCD (offset values of BCD items), and decimal and floating-point text by the
// atoi and atof rules (every other number in the configuration).
#pragma once

#include <cstdint>

// The six white-space characters of isspace in the "C" locale.
bool is_space(char c);

// The number that "%X" reads at the start of the text (white space, a sign, an optional 0x), kept to
// its low 32 bits; 1 and the value, or 0 (value untouched) when it reads no digit.
int hex_read(const char *text, uint32_t *value);
// hex_read's value, 0 when it reads none.
uint32_t hex_value(const char *text);

// The value of n hexadecimal digits (0-9, A-F, a-f; anything else counts 0), the first most
// significant. A NUL ends the text: it and whatever would follow count 0 and are not read.
uint32_t hex_digits(const char *text, int n);
// hex_digits of two and of eight digits.
int hex_pair(const char *text);
uint32_t hex8(const char *text);

// The value of the eight BCD digits of v; a digit above 9 counts with its value.
uint32_t bcd_to_int(uint32_t v);
// The decimal digits of v packed as BCD; only the lowest eight digits fit (v modulo 100,000,000).
uint32_t int_to_bcd(uint32_t v);

// A decimal number by the atoi rules (white space, a sign, digits up to the first other character),
// kept to its low 32 bits: the configuration helper writes masks with bit 31 set as unsigned decimals
// up to 4294967295. false when there is no digit (the value is then 0).
bool dec_read(const char *text, int32_t *value);
// dec_read's value.
int32_t dec_value(const char *text);
// A number stored as a 32-bit float; numbers beyond its range become infinities, as the FPU would make
// them (a plain conversion leaves them undefined).
float float_of(double d);
// atof, stored as a 32-bit float by float_of.
float float_value(const char *text);
