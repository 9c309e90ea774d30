#include "debug_console.h"

#include "console.h"

#include <cstdio>
#include <windows.h>

namespace {

bool allocated = false;

void StreamsToNull() {
    fflush(stdout);
    fflush(stderr);
    freopen("nul", "w", stderr);
    freopen("nul", "w", stdout);
}

} // namespace

void DebugConsoleStart() {
    // A GUI program has no console: its standard streams lead nowhere until one is opened.
}

void DebugConsoleOpen() {
    allocated = AllocConsole() != 0;
    freopen("conout$", "w", stdout);
    freopen("conout$", "w", stderr);
    console_init("Debug console");
}

void DebugConsoleClose() {
    StreamsToNull();
    console_close();
    if (allocated) FreeConsole();
    allocated = false;
}

void DebugConsoleEnd() {
    if (allocated) DebugConsoleClose();
}
