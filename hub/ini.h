// A small ini reader: "[section]" lines, "name = value" or "name : value" lines, ";" and "#" comment
// lines, inline comments (a ";" after white space), and indented continuation lines that hand the
// previous key a further value. The file, a C stream and a text in memory all go through one reader.
#pragma once

#include <cstdio>

// A line keeps its first INI_LINE_SIZE - 1 characters. A longer comment line is skipped whole; any
// other longer line is a fault line (white space past the limit does not count).
#define INI_LINE_SIZE 200
// Section and key names keep their first 49 characters.
#define INI_NAME_SIZE 50

// Called for every key line with its line number first. The three texts are writable; the handler may
// change them in place. Non-zero accepts the line, 0 makes it an error line (reading goes on).
typedef int (*ini_handler)(int line, void *user, char *section, char *name, char *value);

// Lines the reader itself cannot take. The key handler never sees them.
enum ini_fault {
    INI_NO_DELIMITER, // a key line with neither "=" nor ":" (before an inline comment)
    INI_NO_BRACKET,   // a section line without "]" (before an inline comment)
    INI_TOO_LONG,     // longer than INI_LINE_SIZE - 1 characters; text is its beginning
};

// Called for each fault line with its line number and the line as read, leading and trailing white
// space cut. May be null: the line then only counts as an error line.
typedef void (*ini_fault_handler)(int line, void *user, int fault, const char *text);

// -1 when the file cannot be opened or reading it fails (a folder, an I/O error), else as
// ini_read_stream.
int ini_read_file(const char *path, ini_handler handler, void *user, ini_fault_handler on_fault);
// 0 when every line was accepted, else the number of the first fault line or line the handler
// refused. Line numbers count the lines of the text, however long.
int ini_read_stream(FILE *stream, ini_handler handler, void *user, ini_fault_handler on_fault);
// The same for a NUL-terminated text in memory.
int ini_read_text(const char *text, ini_handler handler, void *user, ini_fault_handler on_fault);
