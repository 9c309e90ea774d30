// The portable half of the console module: code-page translation, formatted print, the line editor,
// timestamps. The backends supply handles, colours, keys and the raw write.
#include "console.h"

#include "console_backend.h"
#include "sys.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

// Windows-1251 to code page 866: only the Cyrillic letters move.
struct cp866_table {
    // Indexed by a code page 1251 byte; it starts as the identity, so ASCII and every unmoved byte
    // pass through unchanged.
    unsigned char map[256];
    cp866_table() {
        for (int i = 0; i < 256; i++)
            map[i] = (unsigned char)i;
        map[0xA8] = 0xF0; // capital IO
        map[0xB8] = 0xF1; // small io
        for (int i = 0xC0; i <= 0xEF; i++)
            map[i] = (unsigned char)(i - 0xC0 + 0x80);
        // Code page 866 splits the small letters into two blocks, so the last sixteen go to 0xE0
        // to 0xEF; for example, 0xF5 becomes 0xE5.
        for (int i = 0xF0; i <= 0xFF; i++)
            map[i] = (unsigned char)(i - 0xF0 + 0xE0);
    }
};
// Built once during static initialisation, so every call only reads the table.
const cp866_table cp866;

const struct tm *local_now(struct tm *out) {
    time_t now = time(nullptr);
    const struct tm *t = localtime(&now);
    // If localtime fails, the caller's zeroed struct stays, and the timestamps read as day 00,
    // month 01, year 1900.
    if (t) *out = *t;
    return out;
}

} // namespace

int cp1251_to_cp866(char *text) {
    for (unsigned char *p = (unsigned char *)text; *p; p++)
        *p = cp866.map[*p];
    return 0;
}

int console_print(const char *format, ...) {
    char buffer[CONSOLE_PRINT_MAX];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the full text would need, which can exceed the buffer, so it is
    // clamped below.
    int composed = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (composed < 0) return 0;
    // Text beyond the buffer is cut rather than written past it.
    if (composed > (int)sizeof buffer - 1) composed = (int)sizeof buffer - 1;
    // The translation stops at the NUL that vsnprintf always writes, so it covers exactly the
    // composed characters.
    cp1251_to_cp866(buffer);
    console_backend::write_err(buffer, composed);
    return composed;
}

int console_wait_key() {
    for (;;) {
        int key = console_get_key();
        if (key != -1) return key;
        sys_sleep_ms(100);
    }
}

int console_wait_key_echo() {
    int key = console_wait_key();
    console_print("%c", key);
    return key;
}

int console_read_line(char *buffer, int max, const char *prompt) {
    int start = 0;
    if (prompt) {
        console_print("%s", prompt);
        // The prompt fills the front of the buffer and shares the max budget; with a 6-character
        // prompt and max 20, 14 characters can be typed.
        while (prompt[start] && start < max) {
            buffer[start] = prompt[start];
            start++;
        }
    }
    int pos = start;
    for (;;) {
        int key = console_get_key();
        // Polls without sleeping, unlike console_wait_key.
        if (key == -1) continue;
        if (key == 10 || key == 13) {
            buffer[pos] = 0;
            int typed = pos - start;
            // Runs typed + 1 times so the terminating NUL moves too.
            for (int i = 0; i <= typed; i++)
                buffer[i] = buffer[start + i];
            console_print("\n");
            return typed;
        }
        if (key == 8) {
            // The cursor never erases back into the prompt.
            if (pos > start) {
                console_back();
                console_print(" ");
                console_back();
                pos--;
            }
            continue;
        }
        // Keys past max are dropped without echo; position max stays free for the NUL.
        if (pos < max) {
            console_print("%c", key);
            buffer[pos++] = (char)key;
        }
    }
}

const char *timestamp_compact() {
    static char text[64];
    struct tm t = {};
    local_now(&t);
    snprintf(text, sizeof text, "%02d%02d%04d-%02d%02d%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
             t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

const char *timestamp_display() {
    static char text[64];
    struct tm t = {};
    local_now(&t);
    snprintf(text, sizeof text, "%02d.%02d.%04d  %02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
             t.tm_hour, t.tm_min);
    return text;
}

int str_toupper(char *text) {
    for (char *p = text; *p; p++)
        *p = (char)toupper((unsigned char)*p);
    return 0;
}
