#include "bridge_rules.h"

#include "le_bytes.h"
#include "number_conv.h"

#include <cstring>

namespace {

// Event kinds of the board frames that drive items.
enum { KIND_STEP_1 = 1, KIND_STEP_2 = 2, KIND_RELEASE = 4, KIND_PRESS = 8 };

int32_t as_int32(uint32_t v) {
    int32_t i;
    memcpy(&i, &v, sizeof i);
    return i;
}

// The low bits of v as a signed number, without shifting a negative one.
int32_t sign_extend(uint32_t v, int bits) {
    uint32_t sign = 1u << (bits - 1);
    return as_int32(((v & ((sign << 1) - 1)) ^ sign) - sign);
}

float as_float(uint32_t v) {
    float f;
    memcpy(&f, &v, sizeof f);
    return f;
}

uint32_t float_bits(float f) {
    uint32_t v;
    memcpy(&v, &f, sizeof v);
    return v;
}

// Truncated toward zero; what does not fit (NaN included) becomes 0x80000000, the value the FPU's
// conversion gives for it.
int32_t to_int32(double d) {
    if (d > -2147483649.0 && d < 2147483648.0) return (int32_t)d;
    return INT32_MIN;
}

// Only the low 32 bits of a number are masked.
uint32_t size_mask(int32_t size) {
    if (size <= 0) return 0;
    if (size >= 4) return 0xFFFFFFFF;
    return (1u << (8 * size)) - 1;
}

bool is_integer(const config_item &item) {
    return item.type == TYPE_INT || item.type == TYPE_UINT;
}

// The number in the first bytes: sizes 1 and 2 widened with or without sign, every other size the
// first four bytes as a signed number (so size 3 gives its 24-bit value, the fourth byte being 0).
int32_t number_at(const config_item &item, const uint8_t *bytes, bool with_sign) {
    if (item.size == 1) return with_sign ? sign_extend(bytes[0], 8) : bytes[0];
    if (item.size == 2) return with_sign ? sign_extend(get_u16(bytes), 16) : (int32_t)get_u16(bytes);
    return as_int32(get_u32(bytes));
}

void store_number(const config_item &item, uint8_t *bytes, uint32_t v) {
    if (item.size == 1)
        bytes[0] = (uint8_t)v;
    else if (item.size == 2)
        put_u16(bytes, v);
    else
        put_u32(bytes, v);
}

void set_discrete(const config_item &item, int b, uint8_t *buffer) {
    if (item.type == TYPE_FLOAT) {
        put_u32(buffer, float_bits(item.encf[b]));
        return;
    }
    uint32_t size_bits = size_mask(item.size);
    uint32_t value = (uint32_t)item.enci[b];
    if (item.mask == 0) {
        put_u32(buffer, value & size_bits);
        memset(buffer + 4, 0, 4);
        return;
    }
    uint32_t current = get_u32(buffer) & size_bits;
    uint32_t changed = value != 0 ? current | item.mask : current & ~item.mask;
    put_u32(buffer, changed & size_bits);
}

void step_float(const config_item &item, uint8_t *buffer) {
    // Rounded to a float before it meets the bounds, also where the FPU adds wider (x87).
    float x = as_float(float_bits(as_float(get_u32(buffer)) + item.incf));
    if (item.mode == MODE_DISCRETE_LOOP_EVENT) {
        x = x > item.maxf ? item.minf : x < item.minf ? item.maxf : x;
    } else {
        if (x > item.maxf) x = item.maxf;
        if (x < item.minf) x = item.minf;
    }
    put_u32(buffer, float_bits(x));
}

void step_integer(const config_item &item, uint8_t *buffer) {
    // BCD digits carry no sign: a top digit of 8 or 9 in an INT item must not widen into a negative
    // number, whose decoding would be nonsense.
    bool bcd = item.encoding == ENC_BCD;
    int32_t number = number_at(item, buffer, item.type == TYPE_INT && !bcd);
    if (bcd) number = as_int32(bcd_to_int((uint32_t)number));
    // Wide, so that extreme values and steps cannot overflow; every outcome below is within the
    // bounds, which are 32-bit numbers.
    int64_t x = (int64_t)number + item.inci;
    int32_t result;
    if (item.mode == MODE_DISCRETE_LOOP_EVENT) {
        result = x > item.maxi ? item.mini : x < item.mini ? item.maxi : (int32_t)x;
    } else {
        int64_t limited = x > item.maxi ? item.maxi : x;
        result = limited < item.mini ? item.mini : (int32_t)limited;
    }
    uint32_t stored = (uint32_t)result;
    if (item.encoding == ENC_BCD) stored = int_to_bcd(stored);
    store_number(item, buffer, stored);
}

void set_numeric(const config_item &item, int32_t value, uint8_t *buffer) {
    double f = item.factor != 0 ? item.factor : 1.0;
    double scaled = ((double)value - item.zoffset) / f;
    if (item.type == TYPE_FLOAT)
        put_u32(buffer, float_bits(float_of(scaled)));
    else
        store_number(item, buffer, (uint32_t)to_int32(scaled) & size_mask(item.size));
}

// The text in the first size - 1 bytes, read as a number the way atof reads it.
float string_number(const config_item &item, const uint8_t *raw) {
    char text[CONFIG_RAW_SIZE];
    memcpy(text, raw, sizeof text);
    uint32_t bytes = item_bytes(item);
    text[bytes > 0 ? bytes - 1 : 0] = 0;
    return float_value(text);
}

} // namespace

int event_flag(int kind) {
    switch (kind) {
    case KIND_STEP_1:
    case KIND_STEP_2: return EVENT_STEP;
    case KIND_RELEASE: return EVENT_RELEASE;
    case KIND_PRESS: return EVENT_PRESS;
    default: return EVENT_NONE;
    }
}

uint32_t item_bytes(const config_item &item) {
    if (item.size < 0) return 0;
    if (item.size > CONFIG_RAW_SIZE) return CONFIG_RAW_SIZE;
    return (uint32_t)item.size;
}

int item_event_exchanges(const config_item &item, int flag) {
    // A STRING item holds no number to compute, so it is neither read nor written.
    if (!is_integer(item) && item.type != TYPE_FLOAT) return 0;
    switch (item.mode) {
    case MODE_DISCRETE_EVENT:
    case MODE_TOGGLE_EVENT: return 2;
    case MODE_DISCRETE_LOOP_EVENT:
    case MODE_DISCRETE_LIMIT_EVENT: return flag == EVENT_STEP ? 2 : 0;
    case MODE_NUMERIC_EVENT: return 1;
    default: return 0;
    }
}

void item_event_bytes(const config_item &item, int32_t value, int flag, uint8_t *buffer) {
    switch (item.mode) {
    case MODE_DISCRETE_EVENT:
    case MODE_TOGGLE_EVENT: set_discrete(item, flag == EVENT_RELEASE ? 0 : 1, buffer); break;
    case MODE_DISCRETE_LOOP_EVENT:
    case MODE_DISCRETE_LIMIT_EVENT:
        if (item.type == TYPE_FLOAT)
            step_float(item, buffer);
        else
            step_integer(item, buffer);
        break;
    case MODE_NUMERIC_EVENT: set_numeric(item, value, buffer); break;
    default: break;
    }
}

bool item_output_value(const config_item &item, const uint8_t *raw, int32_t *value) {
    if (item.mode == MODE_NUMERIC_POLLING) {
        double factor = item.factor != 0 ? item.factor : 1.0f;
        double v;
        switch (item.type) {
        case TYPE_INT:
        case TYPE_UINT: v = number_at(item, raw, item.type == TYPE_INT); break;
        case TYPE_FLOAT: v = as_float(get_u32(raw)); break;
        case TYPE_STRING: v = string_number(item, raw); break;
        default: return false;
        }
        *value = to_int32(v * factor + item.zoffset);
        return true;
    }
    if (item.mode == MODE_DISCRETE_POLLING) {
        // Only integers light an LED; a FLOAT or STRING item's LED stays dark.
        if (!is_integer(item)) {
            *value = 0;
            return true;
        }
        uint32_t v = get_u32(raw) & size_mask(item.size);
        *value = (item.mask != 0 ? v & item.mask : v) != 0;
        return true;
    }
    return false;
}
