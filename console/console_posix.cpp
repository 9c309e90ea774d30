// Console backend for a POSIX terminal, standing in for the Windows console.
//
// Windows gives the programs raw key events in code page 1251 and shows text in code page 866; a
// terminal here speaks UTF-8 in both directions. This file converts at that edge, so the portable code
// above it sees exactly the bytes it would see on Windows.
#include "console.h"
#include "console_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Unicode of the upper half of code page 866 (what console_print writes after its translation).
const unsigned short cp866_high[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

// Unicode of the upper half of code page 1251 (what a typed key must come back as); 0 = unassigned.
const unsigned short cp1251_high[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0 to 0xFF: the 64 basic Cyrillic letters in order
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443,
    0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

bool opened = false;
bool raw_mode = false;
struct termios saved_mode;

bool fd_open(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}
bool out_is_terminal() {
    return opened && isatty(STDOUT_FILENO);
}

void write_all(int fd, const char *data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n <= 0) return;
        data += n;
        length -= (size_t)n;
    }
}

// Terminal control text goes to standard output behind whatever the program printed before it.
void emit(const char *sequence) {
    fflush(stdout);
    write_all(STDOUT_FILENO, sequence, strlen(sequence));
}

void restore_terminal() {
    if (raw_mode) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    raw_mode = false;
}

// The hub has no quit key and normally ends by a signal: give the terminal back on the way out.
void on_fatal_signal(int sig) {
    restore_terminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

void enter_raw_mode() {
    static bool hooks_installed = false;
    if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
    struct termios raw = saved_mode;
    // No line input, no echo, no signal keys (Ctrl+C arrives as 3), no flow control keys, Enter as 13.
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~(tcflag_t)(IXON | ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    raw_mode = true;
    if (!hooks_installed) {
        hooks_installed = true;
        atexit(restore_terminal);
        for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT})
            signal(sig, on_fatal_signal);
    }
}

// One byte of standard input if one is there within wait_ms; -1 otherwise.
int next_byte(int wait_ms) {
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0 || !(p.revents & POLLIN)) return -1;
    unsigned char c;
    if (read(STDIN_FILENO, &c, 1) != 1) return -1;
    return c;
}

// A terminal sends an escape sequence in one burst; the short wait only covers a burst split in two.
const int sequence_wait_ms = 10;

// Consumes the rest of an escape sequence. A lone Escape is the key 27, as on Windows.
int read_escape() {
    int c = next_byte(sequence_wait_ms);
    if (c == -1) return 27;
    if (c == '[') {
        // CSI: parameter and intermediate bytes up to a final byte 0x40 to 0x7E.
        for (int n = 0; n < 32; n++) {
            c = next_byte(sequence_wait_ms);
            if (c == -1 || (c >= 0x40 && c <= 0x7E)) break;
        }
    } else if (c == 'O') {
        next_byte(sequence_wait_ms); // SS3: function keys F1 to F4, keypad
    }
    return -1;
}

// Decodes a UTF-8 character whose lead byte was read; its code page 1251 byte, or -1.
int read_utf8(int lead) {
    int extra;
    unsigned code;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = (unsigned)lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = (unsigned)lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = (unsigned)lead & 0x07;
    } else {
        return -1;
    }
    for (int i = 0; i < extra; i++) {
        int c = next_byte(sequence_wait_ms);
        if (c == -1 || (c & 0xC0) != 0x80) return -1;
        code = (code << 6) | ((unsigned)c & 0x3F);
    }
    for (int i = 0; i < 128; i++)
        if (cp1251_high[i] == code && code != 0) return (int)(signed char)(0x80 + i);
    return -1;
}

} // namespace

int console_init(const char *title) {
    if (!fd_open(STDOUT_FILENO)) return -1;
    if (!fd_open(STDIN_FILENO)) return -1;
    opened = true;
    if (isatty(STDIN_FILENO)) enter_raw_mode();
    setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    console_set_title(title);
    return 1;
}

void console_close() {
    restore_terminal();
    opened = false;
}

void console_set_title(const char *title) {
    if (!out_is_terminal()) return;
    char sequence[300];
    snprintf(sequence, sizeof sequence, "\033]0;%s\007", title);
    emit(sequence);
}

void console_goto(short x, short y) {
    if (!out_is_terminal()) return;
    char sequence[32];
    snprintf(sequence, sizeof sequence, "\033[%d;%dH", y + 1, x + 1);
    emit(sequence);
}

void console_back() {
    if (out_is_terminal()) emit("\033[D");
}

void console_color(int attribute) {
    if (!out_is_terminal()) return;
    attribute &= 0xFFFF;
    if (attribute == COLOR_NORMAL) {
        emit("\033[0m");
        return;
    }
    // Windows attribute bits: 0 blue, 1 green, 2 red, 3 intensity; ANSI orders red, green, blue.
    auto ansi = [](int bits) { return ((bits >> 2) & 1) | (bits & 2) | ((bits & 1) << 2); };
    int fg = attribute & 0xF, bg = (attribute >> 4) & 0xF;
    char sequence[32];
    int n = snprintf(sequence, sizeof sequence, "\033[0;%d", (fg & 8 ? 90 : 30) + ansi(fg));
    if (bg) snprintf(sequence + n, sizeof sequence - (size_t)n, ";%d", (bg & 8 ? 100 : 40) + ansi(bg));
    strncat(sequence, "m", sizeof sequence - strlen(sequence) - 1);
    emit(sequence);
}

int console_get_key() {
    int c = next_byte(0);
    if (c == -1) return -1;
    if (c == 0x1B) return read_escape();
    if (c == 0x7F) return 8; // terminals send DEL for Backspace; Windows gives 8
    if (c >= 0x80) return read_utf8(c);
    return c;
}

namespace console_backend {

void write_err(const char *text, int length) {
    fflush(stdout);
    char out[CONSOLE_PRINT_MAX * 3];
    size_t n = 0;
    for (int i = 0; i < length; i++) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x80) {
            out[n++] = (char)c;
            continue;
        }
        unsigned code = cp866_high[c - 0x80];
        if (code < 0x800) {
            out[n++] = (char)(0xC0 | (code >> 6));
        } else {
            out[n++] = (char)(0xE0 | (code >> 12));
            out[n++] = (char)(0x80 | ((code >> 6) & 0x3F));
        }
        out[n++] = (char)(0x80 | (code & 0x3F));
    }
    write_all(STDERR_FILENO, out, n);
}

} // namespace console_backend
