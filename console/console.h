// Console utility module, linked by the hub and the configuration helper.
//
// Principles of operation: the module wraps one text console (standard output for text and colours,
// standard input for keys). The Windows backend is the console API itself; the POSIX backend makes a
// terminal behave like it: raw keys without echo, Windows text attributes mapped to ANSI colours, and
// the Windows code pages (1251 typed, 866 shown) converted to and from the terminal's UTF-8 at its edge.
// The only state is the pair of console handles and the two timestamp buffers; there is no lock.
#pragma once

// Windows console text attributes the programs use.
enum {
    COLOR_NORMAL = 7,
    COLOR_GREEN = 10,
    COLOR_CYAN = 11,
    COLOR_RED = 12,
    COLOR_MAGENTA = 13,
    COLOR_YELLOW = 14,
    COLOR_WHITE = 15,
};

// Size of console_print's composing buffer: longer text is cut to CONSOLE_PRINT_MAX - 1 characters.
#define CONSOLE_PRINT_MAX 2052

// Takes the standard handles, switches key input to raw (Ctrl+C arrives as character 3), sets the
// title and the input code page 1251. -1 when there is no standard output or input; else non-zero.
int console_init(const char *title);
// Releases the handles taken by console_init (the helper opens and closes its console on demand).
void console_close();
void console_set_title(const char *title);
void console_goto(short x, short y);
// One column left; in the first column the cursor stays.
void console_back();
// Windows text attribute (low 16 bits) for all text written after it.
void console_color(int attribute);
// Never blocks: the typed character as a signed 8-bit value widened to int (code page 1251, so
// Cyrillic letters are negative), or -1 for no key, a key without a character or any other event.
int console_get_key();
// Waits for a key, sleeping 100 ms after each empty poll.
int console_wait_key();
// As console_wait_key, then echoes the key.
int console_wait_key_echo();

// Translates a code page 1251 text to code page 866 in place. Always 0.
int cp1251_to_cp866(char *text);
// Formatted print to standard error, translated to code page 866. Returns the characters printed.
int console_print(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Line editor: buffer must hold max + 1 bytes; the prompt (if any) counts against max.
// Returns the length of the typed text, which is moved to the start of the buffer.
int console_read_line(char *buffer, int max, const char *prompt);

// "%02d%02d%04d-%02d%02d%02d" of the local time; each call overwrites the previous text.
const char *timestamp_compact();
// "%02d.%02d.%04d  %02d:%02d" of the local time; each call overwrites the previous text.
const char *timestamp_display();
// Upper-cases the text in place. Always 0.
int str_toupper(char *text);
