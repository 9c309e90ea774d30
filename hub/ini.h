// A small ini reader: "[section]" lines, "name = value" or "name : value" lines, ";" and "#" comment
// lines, inline comments (a ";" after white space), and indented continuation lines that hand the
// previous key a further value. The file, a C stream and a text in memory all go through one reader.
#pragma once

#include <cstdio>

// Lines are read in pieces of at most this many bytes less one; a longer line becomes several lines.
#define INI_LINE_SIZE 200
// Section and key names keep their first 49 characters.
#define INI_NAME_SIZE 50

// Called for every key line with its line number first. The three texts are writable; the handler may
// change them in place. Non-zero accepts the line, 0 makes it an error line (reading goes on).
typedef int (*ini_handler)(int line, void *user, char *section, char *name, char *value);

// -1 when the file cannot be opened, else as ini_read_stream.
int ini_read_file(const char *path, ini_handler handler, void *user);
// 0 when every line was accepted, else the number of the first malformed or refused line.
int ini_read_stream(FILE *stream, ini_handler handler, void *user);
// The same for a NUL-terminated text in memory.
int ini_read_text(const char *text, ini_handler handler, void *user);
