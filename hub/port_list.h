// The serial ports of this machine, as lines "name - description - device id". The hub once ran an
// outside lister for these lines; they now come from the system's own device records (the platform's
// port enumeration, platform/port_enum.h), in the same form, so the port scan reads them as
// it read the lister's output: the text before the first " - " is the port name.
//
// A line is what reading the lister's output in lines of up to 259 characters gave: NUL-terminated,
// ended by "\n", at most 259 characters with it. A port name is never empty, holds no " - " and no
// control character, and is at most PORT_LIST_NAME_MAX characters, so it survives the cut whole and
// fits a device record's port name. Descriptions and ids are cut to fit the line and never carry a
// line break, so one port always gives exactly one line.
#pragma once

#define PORT_LIST_LINE_SIZE 260
// A device record keeps its port name in 80 characters with the NUL.
#define PORT_LIST_NAME_MAX 79

// Fills lines with one line per serial port that is present, in natural order of the port names
// (COM2 before COM10, ttyACM2 before ttyACM10); the count. With more ports than max_lines the first
// max_lines in that order are kept. 0 when there are none or the system's records cannot be read.
int port_list_collect(char lines[][PORT_LIST_LINE_SIZE], int max_lines);

// The backends' common part, pure text work.

// Compares the port names that begin two lines (or two bare names) in natural order: digit runs by
// their value, everything else by its bytes. <0, 0 or >0 as strcmp.
int port_list_name_compare(const char *a, const char *b);

// Formats the line for one port and inserts it into the count lines already there, keeping natural
// order; when all max_lines are taken, the last line in that order drops out. Control characters in
// description and id become blanks, an empty one reads "n/a". A name that breaks the rules above is
// not listed. The new count.
int port_list_add(char lines[][PORT_LIST_LINE_SIZE], int count, int max_lines, const char *name,
                  const char *description, const char *device_id);

// Lines being collected from a port enumeration: the context of port_list_sink_add.
struct port_list_sink {
    char (*lines)[PORT_LIST_LINE_SIZE];
    int count;
    int max_lines;
};
// A port_enum_proc that adds the port's line to a port_list_sink.
void port_list_sink_add(void *sink, const char *name, const char *description, const char *device_id);
