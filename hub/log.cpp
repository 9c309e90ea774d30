#include "log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

char log_setting[260];

namespace {
// Device threads and the main thread log at the same moments (a board unplugged while a reload runs).
std::mutex log_mutex;

bool debug_on() { return strcmp(log_setting, "ON") == 0; }

// The formatted text to the open file and to standard output; the caller holds log_mutex.
void write_both(FILE *file, const char *format, va_list args) {
    va_list again;
    va_copy(again, args);
    vfprintf(file, format, args);
    vprintf(format, again);
    va_end(again);
}
} // namespace

void log_delete() { remove(LOG_FILE_NAME); }

int log_line(const char *format, ...) {
    // The stamp is made under the lock too: localtime's result is shared by all threads.
    std::lock_guard<std::mutex> lock(log_mutex);
    char stamp[31];
    time_t now = time(nullptr);
    struct tm t = {};
    if (const struct tm *lt = localtime(&now)) t = *lt;
    strftime(stamp, sizeof stamp, "%d.%m.%Y-%H:%M:%S ", &t);
    FILE *file = fopen(LOG_FILE_NAME, "a");
    if (!file) return 0;
    va_list args;
    fputs(stamp, file);
    va_start(args, format);
    write_both(file, format, args);
    va_end(args);
    fputs("\n", file);
    fputs("\n", stdout);
    fflush(stdout);
    fclose(file);
    return 0;
}

int log_debug(const char *format, ...) {
    if (!debug_on()) return 0;
    std::lock_guard<std::mutex> lock(log_mutex);
    FILE *file = fopen(LOG_FILE_NAME, "a");
    if (!file) return 0;
    va_list args;
    va_start(args, format);
    write_both(file, format, args);
    va_end(args);
    fflush(stdout);
    fclose(file);
    return 0;
}
