#include "debug_console.h"

#include "console.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Where standard output went before it was put on the null device; -1 while the console is open.
int hiddenOutput = -1;

void Hide() {
    if (hiddenOutput >= 0) return;
    fflush(stdout);
    hiddenOutput = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    dup2(null, STDOUT_FILENO);
    close(null);
}

void Show() {
    if (hiddenOutput < 0) return;
    fflush(stdout);
    dup2(hiddenOutput, STDOUT_FILENO);
    close(hiddenOutput);
    hiddenOutput = -1;
}

} // namespace

void DebugConsoleStart() {
    Hide();
}

void DebugConsoleOpen() {
    Show();
    console_init("Debug console");
}

void DebugConsoleClose() {
    console_close();
    Hide();
}

void DebugConsoleEnd() {
    console_close();
    Show();
}
