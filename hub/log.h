// The hub's log: "tarvik.log" in the current directory, opened and closed for every call, and the
// console. Safe to call from any thread: one call's text is never interleaved with another's.
#pragma once

#define LOG_FILE_NAME "tarvik.log"

// Debug output is on while this reads "ON"; the configuration's MODE/LOG key fills it.
extern char log_setting[260];

// Removes the log file; a failure leaves the old log to be appended to.
void log_delete();
// A timestamped line in the file and the message alone on standard output. Nothing at all when the
// file cannot be opened. Always 0.
int log_line(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The text as formatted (no stamp, no line end) in the file and on standard output, only when
// debug output is on. Always 0.
int log_debug(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
