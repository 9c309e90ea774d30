// The hub's configuration: the vocabulary of "tarvik.ini", the item table it fills, the few plain
// settings, and the loader that rebuilds all of it at start and on every reload.
//
// Principles of operation: the loader clears its state, reads the file line by line through the ini
// reader and builds the new items, frame sizes, port names and settings aside; only when the file has
// been read does it publish them into `config_items`, the `serial_workers` records and the settings
// (config_publish in config.cpp, the one place that writes them). Items are opened by MODE keys; every
// other item key sets a field of the item opened last. Everything runs on the main thread; the device
// threads only read the published table.
#pragma once

#include <cstdint>
#include <mutex>

#define CONFIG_FILE_NAME "tarvik.ini"
// The table's size; the first item whose mode is MODE_NOP ends the used part before it.
#define CONFIG_ITEMS_MAX 2048

// Section kinds, from the first three characters of a section name.
enum { SECTION_KEY = 0, SECTION_IND = 1, SECTION_AXIS = 2 };

// Item modes; an unknown mode word leaves -1.
enum {
    MODE_UNKNOWN = -1,
    MODE_NOP = 0,
    MODE_DISCRETE_EVENT = 1,
    MODE_DISCRETE_LOOP_EVENT = 2,
    MODE_DISCRETE_LIMIT_EVENT = 3,
    MODE_TOGGLE_EVENT = 4,
    MODE_NUMERIC_EVENT = 5,
    MODE_DISCRETE_POLLING = 6,
    MODE_NUMERIC_POLLING = 7,
};

enum { TYPE_INT = 0, TYPE_UINT = 1, TYPE_FLOAT = 2, TYPE_STRING = 3 };

enum { ENC_DEC = 0, ENC_BCD = 1, ENC_HEX = 2 };

// Bit of `opt`: show leading zeros.
#define OPT_LEADING_ZEROS 1

// The largest offset size: `raw` holds this many bytes.
#define CONFIG_RAW_SIZE 8

struct keyword {
    const char *word; // an empty word ends the table
    int value;
};

extern const keyword section_kinds[];
extern const keyword mode_names[];
extern const keyword type_names[];
extern const keyword encoding_names[];

struct config_item {
    int32_t id;      // KEY items: device number << 16 | event number; IND items: 0, 1, 2, ... in file order
    uint32_t offset; // FSUIPC offset
    int32_t size;    // bytes at the offset, 0 to 8
    int32_t type;    // TYPE_*
    int32_t mode;    // MODE_*
    float minf, maxf, incf;
    int32_t mini, maxi, inci;
    int32_t port;    // device number of the board whose frames show or drive the item
    int32_t enci[2]; // values written for a release and for a press or step
    float encf[2];
    int32_t dev; // 7-segment unit
    int32_t pos; // digit or LED position
    int32_t len; // digits; 0 for an LED
    float factor;
    float zoffset;
    int32_t opt; // OPT_* bits
    int32_t encoding;
    int32_t control; // stored only
    uint32_t mask;
    uint8_t raw[CONFIG_RAW_SIZE]; // the offset's bytes as last polled
};

extern config_item config_items[CONFIG_ITEMS_MAX];

// Guards what the main thread rewrites while the device threads build their frames from it: the items
// (replaced by a reload), the output values and item factors (written by every poll), and the
// serial_workers' port names and frame sizes. Held only for copies and frame building, never across
// a simulator exchange or a port operation.
extern std::mutex config_lock;

// Loader state of the current load.
extern int cur_item;       // index of the item opened by the last MODE key; -1 before the first
extern int last_output_no; // last running number given to an IND item; -1 before the first
extern int cur_device;     // device number of the last DEVICE PORT key; 0 at the start
extern int config_errors;  // error messages of this load

struct settings_row {
    const char *section;
    const char *key;
    char *destination;
    int capacity;
};
#define SETTINGS_COUNT 4
extern const settings_row settings_table[SETTINGS_COUNT];
// Accepted and kept, but nothing reads them (the reload key is always L).
extern char keyinfo_setting[50];
extern char reload_key_setting[50];
extern char indication_setting[50];

// The hub's ini handler; the user pointer is not used. 0 only for a line of an unknown section. It
// writes into the load under way, which config_load publishes.
int config_handler(int line, void *user, char *section, char *name, char *value);
// The hub's handler of the lines the ini reader cannot take: an error message with the line number,
// counted as the handler's own errors are.
void config_fault_handler(int line, void *user, int fault, const char *text);
// A load in two halves, for a reader that feeds config_handler itself (ini_read_text): config_load_start
// resets the loader state and stages what is in force; config_publish puts the load under way in
// force. config_load runs both around the file.
void config_load_start();
void config_publish();
// Reads prefix + "tarvik.ini" into a fresh table and prints the totals. 1 when the file was read (with
// or without errors), 0 when it could not be opened (the table is then empty).
int config_load(const char *prefix);

// Upper-cases word in place; the value of the first row that equals it, or -1.
int keyword_lookup(const keyword *table, char *word);
// Upper-cases word in place; among the rows of at most n characters, the value of the first whose
// first n characters (its terminator included) equal the word's; -1 when none does.
int keyword_prefix_lookup(const keyword *table, char *word, int n);
