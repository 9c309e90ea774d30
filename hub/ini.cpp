#include "ini.h"

#include "number_conv.h"

#include <cstring>

namespace {

// The next byte of the input, or EOF at its end.
typedef int (*byte_reader)(void *stream);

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

// Reads one line up to its line end into line (which holds INI_LINE_SIZE bytes), keeping its first
// INI_LINE_SIZE - 1 characters and dropping the line end. *too_long tells whether the characters past
// the limit hold more than white space. false at the end of the input.
bool read_line(byte_reader next, void *stream, char *line, bool *too_long) {
    int n = 0, c;
    *too_long = false;
    while ((c = next(stream)) != EOF && c != '\n') {
        if (n < INI_LINE_SIZE - 1)
            line[n++] = (char)c;
        else if (!is_space((char)c))
            *too_long = true;
    }
    line[n] = 0;
    return c != EOF || n > 0;
}

int read_lines(byte_reader next, void *stream, ini_handler handler, void *user, ini_fault_handler on_fault) {
    char line[INI_LINE_SIZE];
    char section[INI_NAME_SIZE] = "";
    char prev_name[INI_NAME_SIZE] = "";
    int line_no = 0, error = 0;
    bool too_long;

    while (read_line(next, stream, line, &too_long)) {
        line_no++;
        char *start = line;
        if (line_no == 1 && (unsigned char)start[0] == 0xEF && (unsigned char)start[1] == 0xBB &&
            (unsigned char)start[2] == 0xBF)
            start += 3;
        start = lskip(rstrip(start));

        // A comment is skipped however long it is; the beginning of any other line cannot be read
        // alone without changing what the line says.
        if (*start == ';' || *start == '#') continue;
        int fault = -1;
        int ok = 1;
        if (too_long) {
            fault = INI_TOO_LONG;
        } else if (!*start) {
            continue;
        } else if (*prev_name && start > line) {
            // An indented line hands the previous key one more value, whatever it looks like.
            ok = handler(line_no, user, section, prev_name, start);
        } else if (*start == '[') {
            char *end = find_chars_or_comment(start + 1, "]");
            if (*end == ']') {
                *end = 0;
                copy_name(section, start + 1);
                prev_name[0] = 0;
            } else {
                fault = INI_NO_BRACKET;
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
                fault = INI_NO_DELIMITER;
            }
        }
        if (fault >= 0) {
            ok = 0;
            if (on_fault) on_fault(line_no, user, fault, start);
        }
        if (!ok && !error) error = line_no;
    }
    return error;
}

int file_byte(void *stream) {
    return getc((FILE *)stream);
}

int text_byte(void *stream) {
    const unsigned char **cursor = (const unsigned char **)stream;
    if (!**cursor) return EOF;
    return *(*cursor)++;
}

} // namespace

int ini_read_file(const char *path, ini_handler handler, void *user, ini_fault_handler on_fault) {
    FILE *file = fopen(path, "r");
    if (!file) return -1;
    int result = ini_read_stream(file, handler, user, on_fault);
    // POSIX opens a folder for reading and fails only at the first read.
    if (ferror(file)) result = -1;
    fclose(file);
    return result;
}

int ini_read_stream(FILE *stream, ini_handler handler, void *user, ini_fault_handler on_fault) {
    return read_lines(file_byte, stream, handler, user, on_fault);
}

int ini_read_text(const char *text, ini_handler handler, void *user, ini_fault_handler on_fault) {
    const unsigned char *cursor = (const unsigned char *)text;
    return read_lines(text_byte, &cursor, handler, user, on_fault);
}
