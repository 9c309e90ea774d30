/*
 * Builds the hub's configuration from the ini file. config_handler receives each parsed line and
 * writes settings, device frame sizes, serial port names and items into staging copies.
 * config_publish then copies those into the shared tables under config_lock in one step. A load
 * must begin with config_load_start, which zeroes the staged items and copies the settings and
 * worker records in force, so keys absent from the file keep their values. MODE keys open items in
 * file order, and every other item key writes into the item opened last; on a failed read,
 * config_load publishes an empty item table instead.
 */
#include "config.h"

#include "console.h"
#include "ini.h"
#include "log.h"
#include "number_conv.h"
#include "serial.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Matched by keyword_prefix_lookup on three characters, so "[KEY12]" and "[IND3]" are item
// sections; a row longer than three characters is never returned.
const keyword section_kinds[] = {{"KEY", SECTION_KEY}, {"IND", SECTION_IND}, {"AXIS", SECTION_AXIS}, {"", 0}};

const keyword mode_names[] = {
    {"NOP", MODE_NOP},
    {"DISCRETE_EVENT", MODE_DISCRETE_EVENT},
    {"DISCRETE_LOOP_EVENT", MODE_DISCRETE_LOOP_EVENT},
    {"DISCRETE_LIMIT_EVENT", MODE_DISCRETE_LIMIT_EVENT},
    {"TOGGLE_EVENT", MODE_TOGGLE_EVENT},
    {"NUMERIC_EVENT", MODE_NUMERIC_EVENT},
    {"DISCRETE_POLLING", MODE_DISCRETE_POLLING},
    {"NUMERIC_POLLING", MODE_NUMERIC_POLLING},
    {"", 0},
};

const keyword type_names[] = {
    {"INT", TYPE_INT}, {"UINT", TYPE_UINT}, {"FLOAT", TYPE_FLOAT}, {"STRING", TYPE_STRING}, {"", 0}};

const keyword encoding_names[] = {{"DEC", ENC_DEC}, {"BCD", ENC_BCD}, {"HEX", ENC_HEX}, {"", 0}};

// The published table; only config_publish writes it, under config_lock.
config_item config_items[CONFIG_ITEMS_MAX];
// open_item pre-increments it, so the first item lands at index 0.
int cur_item = -1;
int last_output_no = -1;
int cur_device;
int config_errors;

char keyinfo_setting[50];
char reload_key_setting[50];
char indication_setting[50];

const settings_row settings_table[SETTINGS_COUNT] = {
    {"MODE", "LOG", log_setting, (int)sizeof log_setting},
    {"DEBUG", "KEYINFO", keyinfo_setting, (int)sizeof keyinfo_setting},
    {"OPERATION", "RELOAD_KEY", reload_key_setting, (int)sizeof reload_key_setting},
    {"OPERATION", "INDICATION", indication_setting, (int)sizeof indication_setting},
};

std::mutex config_lock;

namespace {

enum item_key {
    KEY_MODE,
    KEY_OFFSET,
    KEY_SIZE,
    KEY_TYPE,
    KEY_DEV,
    KEY_AXIS,
    KEY_MASK,
    KEY_POS,
    KEY_PORT,
    KEY_LEN,
    KEY_FACTOR,
    KEY_ZERO_OFFSET,
    KEY_OPT,
    KEY_CONTROL,
    KEY_ENCODING,
    KEY_MIN,
    KEY_MAX,
    KEY_INCREMENT,
    KEY_DIGITS_NUMBER,
    KEY_VALUE_0,
    KEY_VALUE_1,
};

// The keys "0" and "1" set the value written for a release (index 0) and for a press or step
// (index 1) of enci or encf.
const keyword item_keys[] = {
    {"MODE", KEY_MODE},
    {"OFFSET", KEY_OFFSET},
    {"SIZE", KEY_SIZE},
    {"TYPE", KEY_TYPE},
    {"DEV", KEY_DEV},
    {"AXIS", KEY_AXIS},
    {"MASK", KEY_MASK},
    {"POS", KEY_POS},
    {"PORT", KEY_PORT},
    {"LEN", KEY_LEN},
    {"FACTOR", KEY_FACTOR},
    {"ZERO_OFFSET", KEY_ZERO_OFFSET},
    {"OPT", KEY_OPT},
    {"CONTROL", KEY_CONTROL},
    {"ENCODING", KEY_ENCODING},
    {"MIN", KEY_MIN},
    {"MAX", KEY_MAX},
    {"INCREMENT", KEY_INCREMENT},
    {"DIGITS_NUMBER", KEY_DIGITS_NUMBER},
    {"0", KEY_VALUE_0},
    {"1", KEY_VALUE_1},
    {"", 0},
};

// The load under way is built here and published by config_publish once the file has been read, so
// that the tables the device threads read change in one place only.
config_item new_items[CONFIG_ITEMS_MAX];
// The per-device fields a load may change, held here until config_publish copies them into
// serial_workers.
struct worker_config {
    char port_name[PORT_NAME_SIZE];
    int numeric_outs_max;
    int discrete_outs_max;
};
worker_config new_workers[SERIAL_WORKERS];
// A value is cut by copy_text to the capacity of its row in settings_table.
char new_settings[SETTINGS_COUNT][sizeof log_setting];
// Whether item keys have an item to set: not before the first MODE key, nor after a MODE key that
// found the table full.
bool item_open;

// Copies at most capacity - 1 characters and always terminates, so a long value is cut rather than
// overrunning dest; capacity must be at least 1.
void copy_text(char *dest, const char *src, int capacity) {
    size_t n = strnlen(src, (size_t)capacity - 1);
    memcpy(dest, src, n);
    dest[n] = 0;
}

// Settings and the records' port names and frame sizes are never cleared by a load: it starts from
// what is in force.
void stage_current() {
    // Zeroing makes every staged item MODE_NOP and TYPE_INT. Unused slots therefore end the table,
    // and MIN, MAX or values read before a TYPE key are stored as integers.
    memset(new_items, 0, sizeof new_items);
    for (int n = 0; n < SERIAL_WORKERS; n++) {
        copy_text(new_workers[n].port_name, serial_workers[n].port_name, PORT_NAME_SIZE);
        new_workers[n].numeric_outs_max = serial_workers[n].numeric_outs_max;
        new_workers[n].discrete_outs_max = serial_workers[n].discrete_outs_max;
    }
    for (int i = 0; i < SETTINGS_COUNT; i++)
        copy_text(new_settings[i], settings_table[i].destination, settings_table[i].capacity);
}

void config_error(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// vsnprintf cuts a message to 511 characters. Each message raises config_errors, which config_load
// reports, and the console colour is reset after each line.
void config_error(const char *format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    console_color(COLOR_RED);
    log_line("%s", message);
    config_errors++;
    console_color(COLOR_NORMAL);
}

void open_item(int line, int kind, const char *section, char *value) {
    // Items fill indexes 0 to CONFIG_ITEMS_MAX - 1; with 2048 slots, the 2049th MODE key is
    // refused.
    if (cur_item + 1 >= CONFIG_ITEMS_MAX) {
        // The table stays whole; the keys of this item find no item to set.
        config_error("Line %d: Error! Too many items, the table holds %d: %s", line, CONFIG_ITEMS_MAX, value);
        item_open = false;
        return;
    }
    int32_t id;
    if (kind == SECTION_KEY) {
        // Board event ids have at most 12 bits, so a section without a number ("[KEY]") gets the event
        // number 0xFFFF and its items are never matched.
        int32_t number;
        if (!dec_read(section + 3, &number)) number = 0xFFFF;
        // Example: under DEVICE PORT 3, a section whose number reads as 12 gives (3 << 16) | 12 =
        // 0x3000C. Only the low 16 bits of the number are kept.
        id = (int32_t)(((uint32_t)cur_device << 16) | ((uint32_t)number & 0xFFFFu));
    } else {
        // Counted only over IND items that got a slot, so a refused item takes no number.
        id = ++last_output_no;
    }
    config_item *item = &new_items[++cur_item];
    item_open = true;
    item->id = id;
    int mode = keyword_lookup(mode_names, value);
    if (mode >= 0) {
        item->mode = mode;
        item->port = cur_device;
    } else {
        // An unknown mode still takes a slot and its later keys still set fields. Its port of -1
        // matches no device until a PORT key sets one, and its mode of -1 does not end the table.
        item->mode = MODE_UNKNOWN;
        item->port = -1;
        config_error("Line: %d: Error! Unknown mode: %s", line, value);
    }
}

// MIN, MAX, INCREMENT, "0" and "1" are stored by the type in force when they are read.
void set_by_type(const config_item *item, const char *value, int32_t *as_int, float *as_float) {
    // A STRING item stores nothing here, so its MIN, MAX, INCREMENT and values stay 0.
    if (item->type == TYPE_INT || item->type == TYPE_UINT)
        *as_int = dec_value(value);
    else if (item->type == TYPE_FLOAT)
        *as_float = float_value(value);
}

void set_item_key(int line, int key, config_item *item, char *value) {
    switch (key) {
    case KEY_OFFSET: hex_read(value, &item->offset); break;
    case KEY_SIZE: {
        // `raw` holds 8 bytes and a poll reads `size` of them into it.
        int32_t size = dec_value(value);
        if (size < 0 || size > CONFIG_RAW_SIZE)
            config_error("Line %d: Error! Wrong size: %s", line, value);
        else
            item->size = size;
        break;
    }
    case KEY_TYPE: {
        // A failed lookup leaves the type as it was, which is INT after staging.
        int type = keyword_lookup(type_names, value);
        if (type >= 0)
            item->type = type;
        else
            config_error("Line %d: Error! Unknown type: %s", line, value);
        break;
    }
    case KEY_DEV:
    case KEY_AXIS: item->dev = dec_value(value); break;
    case KEY_MASK: item->mask = (uint32_t)dec_value(value); break;
    case KEY_POS: item->pos = dec_value(value); break;
    case KEY_PORT: item->port = dec_value(value); break;
    case KEY_LEN: item->len = dec_value(value); break;
    case KEY_FACTOR: item->factor = float_value(value); break;
    case KEY_ZERO_OFFSET: item->zoffset = float_value(value); break;
    case KEY_OPT: item->opt = dec_value(value); break;
    case KEY_CONTROL: item->control = dec_value(value); break;
    case KEY_ENCODING: {
        int encoding = keyword_lookup(encoding_names, value);
        if (encoding >= 0)
            item->encoding = encoding;
        else
            config_error("Line %d: Error! Unknown encoding: %s", line, value);
        item->opt = dec_value(value);
        break;
    }
    case KEY_MIN: set_by_type(item, value, &item->mini, &item->minf); break;
    case KEY_MAX: set_by_type(item, value, &item->maxi, &item->maxf); break;
    case KEY_INCREMENT: set_by_type(item, value, &item->inci, &item->incf); break;
    case KEY_DIGITS_NUMBER: item->maxi = dec_value(value); break;
    case KEY_VALUE_0: set_by_type(item, value, &item->enci[0], &item->encf[0]); break;
    case KEY_VALUE_1: set_by_type(item, value, &item->enci[1], &item->encf[1]); break;
    }
}

bool device_in_range() {
    return cur_device >= 0 && cur_device < SERIAL_WORKERS;
}

} // namespace

// The one place where a load changes what other threads read.
void config_publish() {
    // The whole table is replaced, so the raw bytes of the last poll become zeros; out_values is
    // not touched.
    std::lock_guard<std::mutex> lock(config_lock);
    memcpy(config_items, new_items, sizeof config_items);
    for (int n = 0; n < SERIAL_WORKERS; n++) {
        copy_text(serial_workers[n].port_name, new_workers[n].port_name, PORT_NAME_SIZE);
        serial_workers[n].numeric_outs_max = new_workers[n].numeric_outs_max;
        serial_workers[n].discrete_outs_max = new_workers[n].discrete_outs_max;
    }
    for (int i = 0; i < SETTINGS_COUNT; i++)
        copy_text(settings_table[i].destination, new_settings[i], settings_table[i].capacity);
}

// Also called by config_load after a failed read, to discard whatever the partial read staged.
void config_load_start() {
    cur_item = -1;
    last_output_no = -1;
    cur_device = 0;
    config_errors = 0;
    item_open = false;
    stage_current();
    port_clear_mentioned();
}

// Stops at the row with an empty word. The tables hold upper-case words, so the match ignores
// case, but the caller's string is changed.
int keyword_lookup(const keyword *table, char *word) {
    str_toupper(word);
    for (const keyword *row = table; row->word[0]; row++)
        if (strcmp(row->word, word) == 0) return row->value;
    return -1;
}

// Example: with n = 3 and the word "IND7", the row "IND" (3 characters) equals its first three
// characters, so SECTION_IND is returned.
int keyword_prefix_lookup(const keyword *table, char *word, int n) {
    str_toupper(word);
    for (const keyword *row = table; row->word[0]; row++)
        if ((int)strlen(row->word) <= n && strncmp(row->word, word, (size_t)n) == 0) return row->value;
    return -1;
}

// Everything is upper-cased in place before any comparison, including values such as port names
// and setting texts.
int config_handler(int line, void *, char *section, char *name, char *value) {
    str_toupper(section);
    str_toupper(name);
    str_toupper(value);

    // Settings are matched first, by section and key together, wherever they appear in the file.
    for (int i = 0; i < SETTINGS_COUNT; i++)
        if (strcmp(settings_table[i].section, section) == 0 && strcmp(settings_table[i].key, name) == 0) {
            copy_text(new_settings[i], value, settings_table[i].capacity);
            return 1;
        }

    if (strcmp(section, "DEVICE") == 0) {
        if (strcmp(name, "PORT") == 0) {
            // Set even outside 0..SERIAL_WORKERS-1; later KEY ids and item ports still use that
            // number.
            cur_device = dec_value(value);
            port_mark_mentioned(cur_device);
            return 1;
        }
        // Under a DEVICE PORT outside 0..7 there is no record to write to.
        if (strcmp(name, "NUMERIC_OUTS_MAX") == 0) {
            if (device_in_range()) new_workers[cur_device].numeric_outs_max = dec_value(value);
            return 1;
        }
        if (strcmp(name, "DISCRETE_OUTS_MAX") == 0) {
            if (device_in_range()) new_workers[cur_device].discrete_outs_max = dec_value(value);
            return 1;
        }
    }

    if (strcmp(section, "SERIAL") == 0)
        for (int n = 0; n < SERIAL_WORKERS; n++) {
            char key[16];
            snprintf(key, sizeof key, "PORT_%d", n);
            if (strcmp(name, key) == 0) {
                copy_text(new_workers[n].port_name, value, PORT_NAME_SIZE);
                return 1;
            }
        }

    // Only the first three characters decide. A DEVICE or SERIAL key not handled above, such as
    // PORT_8, lands here as an unknown section, the one case that returns 0.
    int kind = keyword_prefix_lookup(section_kinds, section, 3);
    if (kind != SECTION_KEY && kind != SECTION_IND) {
        config_error("Line %d: Error! Unknown section name: %s", line, section);
        return 0;
    }

    int key = keyword_lookup(item_keys, name);
    if (key < 0) {
        config_error("Line %d: Error! Unknown keyword: %s", line, name);
        return 1;
    }
    if (key == KEY_MODE) {
        open_item(line, kind, section, value);
        return 1;
    }
    // Keys before the first MODE key, or after one refused because the table was full, are
    // reported and dropped.
    if (!item_open) {
        config_error("Line %d: Error! No item for keyword: %s", line, name);
        return 1;
    }
    set_item_key(line, key, &new_items[cur_item], value);
    return 1;
}

void config_fault_handler(int line, void *, int fault, const char *text) {
    switch (fault) {
    case INI_NO_DELIMITER: config_error("Line %d: Error! Missing \"=\" or \":\": %s", line, text); break;
    case INI_NO_BRACKET: config_error("Line %d: Error! Missing \"]\": %s", line, text); break;
    default:
        // The line itself could fill the console: its beginning tells which one it is.
        config_error("Line %d: Error! Line longer than %d characters: %.40s...", line, INI_LINE_SIZE - 1,
                     text);
        break;
    }
}

int config_load(const char *prefix) {
    config_load_start();
    log_line("Config file loading");

    char path[512];
    int length = snprintf(path, sizeof path, "%s%s", prefix, CONFIG_FILE_NAME);
    // A cut name could be another file: a prefix too long counts as a file that cannot be opened.
    int result = length > 0 && length < (int)sizeof path
                     ? ini_read_file(path, config_handler, nullptr, config_fault_handler)
                     : -1;
    // A file that failed part way loads nothing, as one that cannot be opened.
    if (result < 0) config_load_start();
    // Published in both cases. On failure this puts in force an empty table together with the
    // settings and records that were in force before the load.
    config_publish();
    if (result < 0) {
        log_line("could not load config file %s", path);
        return 0;
    }

    // cur_item + 1 counts the items that got a slot, refused ones excluded.
    log_debug("\nTotal config items:   %d\n", cur_item + 1);
    log_debug("Total input items:    %d\n", 0);
    log_debug("Total output items:   %d\n", last_output_no + 1);
    log_debug("Config errors:        %d\n\n", config_errors);
    if (config_errors == 0) {
        console_color(COLOR_GREEN);
        printf("Config loaded with no errors\n");
        fflush(stdout);
        console_color(COLOR_NORMAL);
    } else {
        // The hub runs on with what was loaded; it waits for no key.
        printf("Config loaded with errors, press any key to exit");
        fflush(stdout);
    }
    return 1;
}
