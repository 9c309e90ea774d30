#include "debug_console.h"

#include "console.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Where standard output went when the dialog started; -1 outside a dialog's life.
int startedOutput = -1;

void PointOutputAt(int fd) {
    fflush(stdout);
    if (fd >= 0) dup2(fd, STDOUT_FILENO);
}

void OutputToNull() {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    PointOutputAt(null);
    if (null >= 0) close(null);
}

} // namespace

void DebugConsoleStart() {
    fflush(stdout);
    if (startedOutput < 0) startedOutput = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    OutputToNull();
}

void DebugConsoleOpen() {
    PointOutputAt(startedOutput);
    console_init("Debug console");
}

void DebugConsoleClose() {
    console_close();
    OutputToNull();
}

void DebugConsoleEnd() {
    console_close();
    PointOutputAt(startedOutput);
    if (startedOutput >= 0) close(startedOutput);
    startedOutput = -1;
}
