// The offset bridge's case tables: run against the simulator stand-in (test_bridge.cpp) and on the
// bridge's arithmetic alone (test_bridge_rules.cpp).
#pragma once

#include <cstdint>
#include <limits>

namespace bridge_cases {

// What each mode writes for an event: a [KEY0018] item at offset 0BC0, the offset's bytes before and
// after a board event of the kind with the value.
struct event_case {
    const char *what;
    const char *keys; // of a [KEY0018] item at offset 0BC0, after its MODE key
    // Byte count of the offset; before and after hold only these low bytes, so with size 3 a loop
    // from 0xFFFFFF plus 1 wraps at max 16777215 to 0.
    int size;
    // The offset's bytes before the event, read at the given size and signedness: 0xFB as a 1-byte
    // int is -5, so stepping by -1 below min -5 loops to max 5, while as a 1-byte uint it is 251
    // and steps to 0xFC.
    uint64_t before;
    // The case names call kind 8 a press and 4 a release; loop and limit items step by their
    // increment on kinds 1 and 2 and leave the bytes alone, with no exchange, on 8 and 4.
    int kind;
    // Used by the numeric cases, where the written number is (value - zero_offset) / factor,
    // truncated toward zero: 300 with factor 2 and zero offset 100 gives 100, and -7 with factor 2
    // gives -3, written as 0xFFFFFFFD.
    int32_t value;
    // Numeric cases need only a write; masked and stepped items read the current bytes first;
    // string types expect no exchange and leave after equal to before.
    int exchanges; // 0 none, 1 a write alone, 2 a read and a write
    // Loop items wrap past either bound and limit items stop at it: 0x7FFFFFFF plus 1 loops to
    // 0x80000000, and the int32 maximum plus 2147483647 stays at 0x7FFFFFFF; BCD steps decimal
    // digits, so 0x0199 plus 1 gives 0x0200 and 0x85 in a 1-byte int is 85, not negative.
    uint64_t after;
};
// A mask changes only its own bits of what the offset held: mask 4 pressed on 0x03 sets bit 2 for
// 0x07, released clears it back to 0x03, and mask 536870912 on size 8 keeps the upper bytes.
// Without a mask the whole size is written, so size 8 turns 0x1122334455667788 into 1 and a value
// of 511 in one byte is cut to 0xFF. Numeric values out of int32 range become 0x80000000, whose
// low two bytes are 0 at size 2.
inline const event_case event_cases[] = {
    // DISCRETE_EVENT and TOGGLE_EVENT
    {"mask 4, press on 0x03", "discrete_event\nsize=1\ntype=int\nmask=4\n0=0\n1=1", 1, 0x03, 8, 0, 2, 0x07},
    {"mask 4, release on 0x03", "discrete_event\nsize=1\ntype=int\nmask=4\n0=0\n1=1", 1, 0x03, 4, 0, 2, 0x03},
    {"mask 4, release on 0x07", "discrete_event\nsize=1\ntype=int\nmask=4\n0=0\n1=1", 1, 0x07, 4, 0, 2, 0x03},
    {"2-byte int without mask, press", "discrete_event\nsize=2\ntype=int\n1=1", 2, 0xABCD, 8, 0, 2, 1},
    {"2-byte int without mask, release", "discrete_event\nsize=2\ntype=int\n1=1", 2, 0xABCD, 4, 0, 2, 0},
    {"value cut to the size", "discrete_event\nsize=1\ntype=int\n1=511", 1, 0, 8, 0, 2, 0xFF},
    {"size 8 without mask clears the upper bytes", "discrete_event\nsize=8\ntype=int\n1=1", 8,
     0x1122334455667788, 8, 0, 2, 1},
    {"size 8 with mask keeps them", "discrete_event\nsize=8\ntype=int\nmask=536870912\n1=1", 8,
     0x1122334455667788, 8, 0, 2, 0x1122334475667788},
    {"toggle, mask 4, press", "toggle_event\nsize=1\ntype=int\nmask=4\n0=0\n1=1", 1, 0x03, 8, 0, 2, 0x07},
    {"uint acts as int", "discrete_event\nsize=1\ntype=uint\nmask=4\n0=0\n1=1", 1, 0x03, 8, 0, 2, 0x07},
    {"float, press", "discrete_event\nsize=4\ntype=float\nmask=4\n0=-1\n1=2.5", 4, 0, 8, 0, 2, 0x40200000},
    {"float, release", "discrete_event\nsize=4\ntype=float\n0=-1\n1=2.5", 4, 0, 4, 0, 2, 0xBF800000},
    {"string: nothing to compute", "discrete_event\nsize=4\ntype=string", 4, 0x31323334, 8, 0, 0, 0x31323334},

    // DISCRETE_LOOP_EVENT and DISCRETE_LIMIT_EVENT
    {"loop 3 -> 0", "discrete_loop_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=1", 1, 3, 1, 0, 2, 0},
    {"loop 0 -> 3", "discrete_loop_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=-1", 1, 0, 2, 0, 2, 3},
    {"loop 1 -> 2", "discrete_loop_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=1", 1, 1, 1, 0, 2, 2},
    {"loop ignores a press", "discrete_loop_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=1", 1, 1, 8, 0,
     0, 1},
    {"loop ignores a release", "discrete_loop_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=1", 1, 1, 4, 0,
     0, 1},
    {"limit stays at max", "discrete_limit_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=1", 1, 3, 1, 0, 2,
     3},
    {"limit stays at min", "discrete_limit_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=-1", 1, 0, 1, 0,
     2, 0},
    {"bcd 0x0199 -> 0x0200",
     "discrete_loop_event\nsize=2\ntype=uint\nencoding=bcd\nmin=0\nmax=9999\nincrement=1", 2, 0x0199, 1, 0, 2,
     0x0200},
    {"bcd 0x9999 loops to 0",
     "discrete_loop_event\nsize=2\ntype=uint\nencoding=bcd\nmin=0\nmax=9999\nincrement=1", 2, 0x9999, 1, 0, 2,
     0},
    {"bcd digits carry no sign",
     "discrete_loop_event\nsize=1\ntype=int\nencoding=bcd\nmin=0\nmax=99\nincrement=1", 1, 0x85, 1, 0, 2,
     0x86},
    {"1-byte int is signed", "discrete_loop_event\nsize=1\ntype=int\nmin=-5\nmax=5\nincrement=-1", 1, 0xFB, 1,
     0, 2, 5},
    {"1-byte uint is not", "discrete_limit_event\nsize=1\ntype=uint\nmin=0\nmax=255\nincrement=1", 1, 0xFB, 1,
     0, 2, 0xFC},
    {"2-byte int is signed", "discrete_limit_event\nsize=2\ntype=int\nmin=-100\nmax=100\nincrement=1", 2,
     0xFFFE, 1, 0, 2, 0xFFFF},
    {"limit at the int32 maximum",
     "discrete_limit_event\nsize=4\ntype=int\nmin=-2147483648\nmax=2147483647\nincrement=2147483647", 4,
     0x7FFFFFFF, 1, 0, 2, 0x7FFFFFFF},
    {"loop past the int32 maximum",
     "discrete_loop_event\nsize=4\ntype=int\nmin=-2147483648\nmax=2147483647\nincrement=1", 4, 0x7FFFFFFF, 1,
     0, 2, 0x80000000},
    {"loop below the int32 minimum",
     "discrete_loop_event\nsize=4\ntype=int\nmin=-2147483648\nmax=2147483647\nincrement=-2147483648", 4,
     0x80000000, 1, 0, 2, 0x7FFFFFFF},
    {"size 3: the fourth byte is not the offset's",
     "discrete_loop_event\nsize=3\ntype=int\nmin=0\nmax=16777215\nincrement=1", 3, 0xFFFFFF, 1, 0, 2, 0},
    {"float loop past max", "discrete_loop_event\nsize=4\ntype=float\nmin=0\nmax=1\nincrement=0.5", 4,
     0x3F800000, 1, 0, 2, 0},
    {"float loop below min", "discrete_loop_event\nsize=4\ntype=float\nmin=0\nmax=1\nincrement=-0.5", 4, 0, 1,
     0, 2, 0x3F800000},
    {"float limit at max", "discrete_limit_event\nsize=4\ntype=float\nmin=0\nmax=1\nincrement=0.5", 4,
     0x3F800000, 1, 0, 2, 0x3F800000},
    {"float limit 0.5 up", "discrete_limit_event\nsize=4\ntype=float\nmin=0\nmax=1\nincrement=0.5", 4, 0, 2,
     0, 2, 0x3F000000},
    {"string loop: nothing to compute", "discrete_loop_event\nsize=2\ntype=string\nmin=0\nmax=3\nincrement=1",
     2, 0x3132, 1, 0, 0, 0x3132},

    // NUMERIC_EVENT
    {"numeric 300, factor 2, zero offset 100", "numeric_event\nsize=2\ntype=int\nfactor=2\nzero_offset=100",
     2, 0xFFFF, 1, 300, 1, 100},
    {"numeric with factor 0", "numeric_event\nsize=2\ntype=int\nzero_offset=100", 2, 0xFFFF, 1, 300, 1, 200},
    {"numeric truncates toward zero", "numeric_event\nsize=4\ntype=int\nfactor=2", 4, 0, 1, -7, 1,
     0xFFFFFFFD},
    {"numeric cut to one byte", "numeric_event\nsize=1\ntype=uint", 1, 0, 1, 300, 1, 0x2C},
    {"numeric out of range", "numeric_event\nsize=4\ntype=int\nfactor=1e-30", 4, 0, 1, 300, 1, 0x80000000},
    {"numeric out of range, 2 bytes", "numeric_event\nsize=2\ntype=int\nfactor=1e-30", 2, 0xFFFF, 1, 300, 1,
     0},
    {"numeric size 8: upper bytes 0", "numeric_event\nsize=8\ntype=int", 8, 0x1122334455667788, 1, -1, 1,
     0xFFFFFFFF},
    {"numeric float", "numeric_event\nsize=4\ntype=float\nfactor=2\nzero_offset=100", 4, 0, 1, 300, 1,
     0x42C80000},
    {"numeric on every dispatched kind", "numeric_event\nsize=2\ntype=int", 2, 0, 4, 7, 1, 7},
    {"numeric string: nothing to compute", "numeric_event\nsize=2\ntype=string", 2, 0x3132, 1, 300, 0,
     0x3132},
};

// What polled offsets turn into: an [IND] item at offset 0BC0 holding the bytes.
struct output_case {
    const char *what;
    const char *keys; // of an [IND] item at offset 0BC0, after its MODE key
    // Byte count read from the offset; bytes holds the offset's contents in its low bytes.
    int size;
    uint64_t bytes;
    // The integer the item reports: sizes 1 and 2 follow the type's signedness, size 3 is not
    // sign-extended (0xFFFFFF gives 16777215), size 4 is signed whatever the type, and size 8 uses
    // only its low four bytes; float results truncate toward zero, and out-of-range or NaN ones
    // give INT32_MIN.
    int32_t expected;
};
// Discrete polling reports 1 when any masked bit is set, or with no mask when any bit within the
// size is, so 0x0100 in two bytes gives 1; float and string items always report 0. Numeric scaling
// truncates toward zero: 0xF9 as a 1-byte int is -7, and times factor 0.5 that gives -3.
inline const output_case output_cases[] = {
    {"int, size 2, 0xFFFF", "numeric_polling\nsize=2\ntype=int\nfactor=1", 2, 0xFFFF, -1},
    {"uint, size 2, 0xFFFF", "numeric_polling\nsize=2\ntype=uint", 2, 0xFFFF, 65535},
    {"int, size 1, 0x80", "numeric_polling\nsize=1\ntype=int", 1, 0x80, -128},
    {"uint, size 1, 0x80", "numeric_polling\nsize=1\ntype=uint", 1, 0x80, 128},
    {"int, size 3", "numeric_polling\nsize=3\ntype=int", 3, 0xFFFFFF, 16777215},
    {"int, size 4", "numeric_polling\nsize=4\ntype=int", 4, 0xFFFFFFFF, -1},
    {"uint, size 4, still signed", "numeric_polling\nsize=4\ntype=uint", 4, 0xFFFFFFFF, -1},
    {"int, size 8: the low four bytes", "numeric_polling\nsize=8\ntype=int", 8, 0x1122334400000007, 7},
    {"factor 0.01 as a float, 100 gives 0", "numeric_polling\nsize=2\ntype=int\nfactor=0.01", 2, 100, 0},
    {"factor 2, zero offset 100", "numeric_polling\nsize=2\ntype=int\nfactor=2\nzero_offset=100", 2, 300,
     700},
    {"truncated toward zero", "numeric_polling\nsize=1\ntype=int\nfactor=0.5", 1, 0xF9, -3},
    {"float", "numeric_polling\nsize=4\ntype=float", 4, 0x414C0000, 12},                     // 12.75
    {"negative float", "numeric_polling\nsize=4\ntype=float", 4, 0xC14C0000, -12},           // -12.75
    {"float out of range", "numeric_polling\nsize=4\ntype=float", 4, 0x4F32D05E, INT32_MIN}, // 3e9
    {"float NaN", "numeric_polling\nsize=4\ntype=float", 4, 0x7FC00000, INT32_MIN},
    {"string: its last byte is cut", "numeric_polling\nsize=8\ntype=string", 8, 0x3837363534333231, 1234567},
    {"string with a fraction", "numeric_polling\nsize=6\ntype=string\nfactor=2", 6, 0x78352E38392D, -197},
    {"string without a number", "numeric_polling\nsize=4\ntype=string", 4, 0x00636261, 0},
    {"mask 0x10 on 0x12", "discrete_polling\nsize=1\ntype=int\nmask=16", 1, 0x12, 1},
    {"mask 0x10 on 0x02", "discrete_polling\nsize=1\ntype=int\nmask=16", 1, 0x02, 0},
    {"mask with bit 31", "discrete_polling\nsize=4\ntype=int\nmask=2147483648", 4, 0x80000000, 1},
    {"no mask, 0", "discrete_polling\nsize=2\ntype=int", 2, 0, 0},
    {"no mask, high byte", "discrete_polling\nsize=2\ntype=int", 2, 0x0100, 1},
    {"uint acts as int", "discrete_polling\nsize=1\ntype=uint\nmask=16", 1, 0x12, 1},
    {"float is always 0", "discrete_polling\nsize=4\ntype=float", 4, 0x3F800000, 0},
    {"string is always 0", "discrete_polling\nsize=2\ntype=string", 2, 0x0031, 0},
};

// Numbers outside the int32 range become 0x80000000, written and polled.
struct int32_range_case {
    int32_t value;
    // May be NaN or infinite, to check that such factors and offsets still end in a defined int32.
    float factor, zoffset;
    int32_t written; // (value - zoffset) / factor
    int32_t polled;  // value * factor - zoffset
};
// Inline, so every test file that includes the header shares one definition of these constants.
inline const float nan = std::numeric_limits<float>::quiet_NaN();
inline const float inf = std::numeric_limits<float>::infinity();
// INT32_MIN with factor 2 writes -1073741824 but polls -2^32, out of range; factor 1e-30 writes
// 3e32, out of range, yet polls 3e-28, which truncates to 0. A zoffset of 2147483520, exactly a
// float, keeps 0 in range but puts -129 just below -2^31. Any NaN gives INT32_MIN both ways, while
// an infinite factor writes 300 / inf = 0 and polls INT32_MIN.
inline const int32_range_case int32_range_cases[] = {
    {INT32_MAX, 1, 0, INT32_MAX, INT32_MAX},
    {INT32_MIN, 2, 0, -1073741824, INT32_MIN},
    {INT32_MIN, -1, 0, INT32_MIN, INT32_MIN}, // 2^31
    {0, 1, -3e9f, INT32_MIN, INT32_MIN},
    {0, 1, 2147483520.0f, -2147483520, -2147483520},
    {-129, 1, 2147483520.0f, INT32_MIN, INT32_MIN}, // just below -2^31
    {300, 1e-30f, 0, INT32_MIN, 0},
    {300, 1, nan, INT32_MIN, INT32_MIN},
    {300, nan, 0, INT32_MIN, INT32_MIN},
    {300, 1, -inf, INT32_MIN, INT32_MIN},
    {300, inf, 0, 0, INT32_MIN},
};

} // namespace bridge_cases
