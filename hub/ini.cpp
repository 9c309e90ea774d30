#include "ini.h"

#include <cstring>

namespace {

// Reads the next piece of a line into buffer as fgets does; nullptr at the end.
typedef char *(*line_reader)(char *buffer, int size, void *stream);

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char *rstrip(char *s) {
    char *p = s + strlen(s);
    while (p > s && is_space(p[-1]))
        *--p = 0;
    return s;
}

char *lskip(char *s) {
    while (*s && is_space(*s))
        s++;
    return s;
}

// The first of chars (or the end of the text when chars is null) that does not lie in an inline
// comment; the comment's ";" or the terminator when none does. A ";" counts as a comment only after
// white space, so the first character of s never does.
char *find_chars_or_comment(char *s, const char *chars) {
    bool was_space = false;
    while (*s && (!chars || !strchr(chars, *s)) && !(was_space && *s == ';')) {
        was_space = is_space(*s);
        s++;
    }
    return s;
}

void copy_name(char *dest, const char *src) {
    size_t n = strnlen(src, INI_NAME_SIZE - 1);
    memcpy(dest, src, n);
    dest[n] = 0;
}

int read_lines(line_reader reader, void *stream, ini_handler handler, void *user) {
    char line[INI_LINE_SIZE];
    char section[INI_NAME_SIZE] = "";
    char prev_name[INI_NAME_SIZE] = "";
    int line_no = 0, error = 0;

    while (reader(line, sizeof line, stream)) {
        line_no++;
        char *start = line;
        if (line_no == 1 && (unsigned char)start[0] == 0xEF && (unsigned char)start[1] == 0xBB &&
            (unsigned char)start[2] == 0xBF)
            start += 3;
        start = lskip(rstrip(start));

        if (*start == ';' || *start == '#') continue;
        if (!*start) continue;
        int ok = 1;
        if (*prev_name && start > line) {
            // An indented line hands the previous key one more value, whatever it looks like.
            ok = handler(line_no, user, section, prev_name, start);
        } else if (*start == '[') {
            char *end = find_chars_or_comment(start + 1, "]");
            if (*end == ']') {
                *end = 0;
                copy_name(section, start + 1);
                prev_name[0] = 0;
            } else {
                ok = 0;
            }
        } else {
            // "=" wins over ":" wherever the two stand, so "a:b = c" names a:b.
            char *end = find_chars_or_comment(start, "=");
            if (*end != '=') end = find_chars_or_comment(start, ":");
            if (*end == '=' || *end == ':') {
                *end = 0;
                char *name = rstrip(start);
                char *value = lskip(end + 1);
                *find_chars_or_comment(value, nullptr) = 0;
                rstrip(value);
                copy_name(prev_name, name);
                ok = handler(line_no, user, section, name, value);
            } else {
                ok = 0;
            }
        }
        if (!ok && !error) error = line_no;
    }
    return error;
}

char *file_reader(char *buffer, int size, void *stream) {
    return fgets(buffer, size, (FILE *)stream);
}

char *text_reader(char *buffer, int size, void *stream) {
    const char **cursor = (const char **)stream;
    const char *p = *cursor;
    if (!*p) return nullptr;
    int n = 0;
    while (n < size - 1 && p[n]) {
        n++;
        if (p[n - 1] == '\n') break;
    }
    memcpy(buffer, p, (size_t)n);
    buffer[n] = 0;
    *cursor = p + n;
    return buffer;
}

} // namespace

int ini_read_file(const char *path, ini_handler handler, void *user) {
    FILE *file = fopen(path, "r");
    if (!file) return -1;
    int result = ini_read_stream(file, handler, user);
    fclose(file);
    return result;
}

int ini_read_stream(FILE *stream, ini_handler handler, void *user) {
    return read_lines(file_reader, stream, handler, user);
}

int ini_read_text(const char *text, ini_handler handler, void *user) {
    return read_lines(text_reader, &text, handler, user);
}
