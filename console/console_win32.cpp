// Console backend on the Windows console API.
#include "console.h"
#include "console_backend.h"

#include <windows.h>

#include <cstdio>

namespace {
HANDLE out_handle = 0;
HANDLE in_handle = 0;
} // namespace

int console_init(const char *title) {
    out_handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out_handle == INVALID_HANDLE_VALUE || out_handle == 0) return -1;
    in_handle = GetStdHandle(STD_INPUT_HANDLE);
    if (in_handle == INVALID_HANDLE_VALUE || in_handle == 0) return -1;
    // Mode 0: no line input, no echo, no processed input, so Ctrl+C is an ordinary key.
    SetConsoleMode(in_handle, 0);
    SetConsoleTitleA(title);
    // msvcrt buffers a redirected stdout fully; lines must appear as they are written.
    setvbuf(stdout, nullptr, _IONBF, 0);
    return SetConsoleCP(1251);
}

void console_close() {
    if (in_handle) CloseHandle(in_handle);
    if (out_handle) CloseHandle(out_handle);
    in_handle = 0;
    out_handle = 0;
}

void console_set_title(const char *title) {
    SetConsoleTitleA(title);
}

void console_goto(short x, short y) {
    COORD c;
    c.X = x;
    c.Y = y;
    SetConsoleCursorPosition(out_handle, c);
}

void console_back() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_handle, &info)) return;
    COORD c = info.dwCursorPosition;
    c.X = (SHORT)(c.X - 1);
    // In the first column the system refuses the position and the cursor stays.
    SetConsoleCursorPosition(out_handle, c);
}

void console_color(int attribute) {
    SetConsoleTextAttribute(out_handle, (WORD)(attribute & 0xFFFF));
}

int console_get_key() {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!PeekConsoleInputA(in_handle, &record, 1, &count) || count == 0) return -1;
    if (!ReadConsoleInputA(in_handle, &record, 1, &count) || count == 0) return -1;
    if (record.EventType != KEY_EVENT) return -1;
    const KEY_EVENT_RECORD &key = record.Event.KeyEvent;
    if (!key.bKeyDown) return -1;
    // Arrows, Insert, Delete, Home, End, page keys, keypad Enter and "/", right Alt and Ctrl.
    if (key.dwControlKeyState & ENHANCED_KEY) return -1;
    if (key.uChar.AsciiChar == 0) return -1;
    return (int)(signed char)key.uChar.AsciiChar;
}

namespace console_backend {

void write_err(const char *text, int length) {
    fflush(stdout);
    fwrite(text, 1, (size_t)length, stderr);
    fflush(stderr);
}

} // namespace console_backend
