#include "sim_link.h"

#include "console.h"
#include "fsuipc.h"
#include "log.h"

#include <cstdio>

std::atomic<int> sim_link_ok{0};

namespace {

// Where the simulator keeps its clock: hour, minute, second.
#define CLOCK_OFFSET 0x0238
#define CLOCK_SIZE 3

const char *simulator_name(int fs_version) {
    static const char *const names[] = {"FS98",   "FS2000", "CFS2", "CFS1", "Fly!",
                                        "FS2002", "FS2004", "FSX",  "P3D",  "P3D"};
    if (fs_version >= 1 && fs_version <= 10) return names[fs_version - 1];
    return "Unknown FS";
}

// -1 for a character that is no hexadecimal digit.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The pair and eight-digit readers count any other character as 0.
int hex_digit_or_0(char c) {
    int d = hex_digit(c);
    return d < 0 ? 0 : d;
}

} // namespace

// Says why on the console and lets the main loop reconnect.
void sim_exchange_failed(int result) {
    printf("%s\n", fsuipc_error_text(result));
    fflush(stdout);
    sim_link_ok = 0;
}

int sim_link_open() {
    int result;
    if (!fsuipc_open(0, &result)) {
        console_set_title(SIM_LINK_FAILED_TITLE);
        fsuipc_close();
        return 0;
    }

    unsigned char clock[CLOCK_SIZE] = {0, 0, 0};
    if (fsuipc_read(CLOCK_OFFSET, CLOCK_SIZE, clock, &result) && fsuipc_process(&result))
        log_line("Request for time ok: FS clock = %02d:%02d:%02d", (signed char)clock[0],
                 (signed char)clock[1], (signed char)clock[2]);
    else
        log_line("Request for time failed: %s", fsuipc_error_text(result));

    uint32_t v = fsuipc_version();
    char letter = (v & 0xFFFF) ? (char)((v & 0xFF) + 0x60) : ' ';
    log_line("Sim is %s,   FSUIPC Version = %c.%c%c%c%c", simulator_name(fsuipc_fs_version()),
             (char)('0' + (v >> 28)), (char)('0' + ((v >> 24) & 15)), (char)('0' + ((v >> 20) & 15)),
             (char)('0' + ((v >> 16) & 15)), letter);
    log_line("Link established to FSUIPC");
    return 1;
}

int sim_read_fetch(uint32_t offset, uint32_t size, void *destination) {
    int result;
    if (!fsuipc_read(offset, size, destination, &result)) return -1;
    if (fsuipc_process(&result)) return 1;
    sim_exchange_failed(result);
    return 0;
}

int sim_read_now(uint32_t offset, uint32_t size, void *destination) {
    return sim_read_fetch(offset, size, destination) != 0;
}

int sim_write_now(uint32_t offset, uint32_t size, const void *source) {
    int result;
    if (!fsuipc_write(offset, size, source, &result)) return 1;
    if (fsuipc_process(&result)) return 1;
    sim_exchange_failed(result);
    return 0;
}

void sim_link_set() {
    sim_link_ok = 1;
}

void sim_link_clear() {
    sim_link_ok = 0;
}

int sim_link_state() {
    return sim_link_ok;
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

int hex_pair(const char *text) {
    if (!text[0]) return 0;
    return hex_digit_or_0(text[0]) * 16 + hex_digit_or_0(text[1]);
}

uint32_t hex8(const char *text) {
    uint32_t value = 0;
    bool ended = false;
    for (int i = 0; i < 8; i++) {
        ended = ended || !text[i];
        value = value << 4 | (ended ? 0 : (uint32_t)hex_digit_or_0(text[i]));
    }
    return value;
}

int hex_read(const char *text, uint32_t *value) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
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
