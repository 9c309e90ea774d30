#include "port_list.h"

#include "port_enum.h"

#include <cstring>

namespace {

// The port scan reads only the text before this separator as the port name.
const char separator[] = " - ";
// Room for the text of a line: the newline and the NUL take the rest.
const size_t line_text_max = PORT_LIST_LINE_SIZE - 2;

size_t name_length(const char *text) {
    const char *cut = strstr(text, separator);
    return cut ? (size_t)(cut - text) : strlen(text);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_control(char c) {
    return (unsigned char)c < 0x20 || c == 0x7F;
}

bool name_fits(const char *name) {
    size_t n = strlen(name);
    if (n == 0 || n > PORT_LIST_NAME_MAX || strstr(name, separator)) return false;
    for (size_t i = 0; i < n; i++)
        if (is_control(name[i])) return false;
    return true;
}

void append(char *line, size_t &len, const char *text, size_t n) {
    if (n > line_text_max - len) n = line_text_max - len;
    memcpy(line + len, text, n);
    len += n;
}

// Device strings come from drivers and from the devices themselves; a line break in one would make a
// second line whose first field the scan would take for a port name.
void append_field(char *line, size_t &len, const char *text) {
    size_t start = len;
    const char *p = text;
    while (*p && (*p == ' ' || is_control(*p)))
        p++;
    for (; *p && len < line_text_max; p++)
        line[len++] = is_control(*p) ? ' ' : *p;
    while (len > start && line[len - 1] == ' ')
        len--;
    if (len == start) append(line, len, "n/a", 3);
}

} // namespace

int port_list_name_compare(const char *a, const char *b) {
    size_t na = name_length(a), nb = name_length(b);
    size_t i = 0, j = 0;
    while (i < na && j < nb) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            // Leading zeros do not change a number's place; then the longer run is the larger value.
            size_t si = i, sj = j;
            while (si < na && a[si] == '0')
                si++;
            while (sj < nb && b[sj] == '0')
                sj++;
            size_t ei = si, ej = sj;
            while (ei < na && is_digit(a[ei]))
                ei++;
            while (ej < nb && is_digit(b[ej]))
                ej++;
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            int c = memcmp(a + si, b + sj, ei - si);
            if (c != 0) return c;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return (unsigned char)a[i] < (unsigned char)b[j] ? -1 : 1;
        i++;
        j++;
    }
    if (i < na) return 1;
    if (j < nb) return -1;
    // Equal by value ("COM01", "COM1"): the bytes decide, so that the order does not depend on the
    // order the system reported the ports in.
    size_t n = na < nb ? na : nb;
    int c = memcmp(a, b, n);
    if (c != 0) return c;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

int port_list_add(char lines[][PORT_LIST_LINE_SIZE], int count, int max_lines, const char *name,
                  const char *description, const char *device_id) {
    if (max_lines <= 0 || !name_fits(name)) return count;
    char line[PORT_LIST_LINE_SIZE];
    size_t len = 0;
    append(line, len, name, strlen(name));
    append(line, len, separator, 3);
    append_field(line, len, description);
    append(line, len, separator, 3);
    append_field(line, len, device_id);
    line[len++] = '\n';
    line[len] = 0;

    // After the lines of the same name, so equal names keep the order they came in.
    int at = 0;
    while (at < count && port_list_name_compare(lines[at], line) <= 0)
        at++;
    if (at >= max_lines) return count;
    int kept = count < max_lines ? count : max_lines - 1;
    memmove(lines[at + 1], lines[at], (size_t)(kept - at) * PORT_LIST_LINE_SIZE);
    memcpy(lines[at], line, len + 1);
    return kept + 1;
}

void port_list_sink_add(void *sink, const char *name, const char *description, const char *device_id) {
    auto *s = (port_list_sink *)sink;
    s->count = port_list_add(s->lines, s->count, s->max_lines, name, description, device_id);
}

int port_list_collect(char lines[][PORT_LIST_LINE_SIZE], int max_lines) {
    port_list_sink sink = {lines, 0, max_lines};
    port_enum(port_list_sink_add, &sink);
    return sink.count;
}
