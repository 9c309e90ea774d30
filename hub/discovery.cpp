#include "discovery.h"

#include "console.h"
#include "device.h"
#include "log.h"
#include "number_conv.h"
#include "sys.h"
#include "version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The lines of the file that TARVIK_PORT_LIST names, in place of the system's own list: how tests and
// the demo present ports that no system list shows (pseudo-terminals standing in for boards).
int port_list_from_file_or_system(char lines[][PORT_LIST_LINE_SIZE], int max_lines) {
    const char *file_name = getenv("TARVIK_PORT_LIST");
    if (!file_name || !*file_name) return port_list_collect(lines, max_lines);
    FILE *file = fopen(file_name, "rb");
    if (!file) return 0;
    int n = 0;
    while (n < max_lines && fgets(lines[n], PORT_LIST_LINE_SIZE, file))
        n++;
    fclose(file);
    return n;
}

const char detect_request[] = "{DET}";
const char detect_answer[] = "!{F";

// A board restarts after the DTR pulse of the open and talks for a while before it listens.
const unsigned board_restart_ms = 1500;
const int drain_reads_max = 20;
const unsigned detect_answer_ms = 100;
const int read_block = 200;

const char table_line[] = "--------------------+-------------+-----------+----------\n";

// The first place of the answer in the bytes read; the bytes may hold NULs.
const char *find_answer(const char *bytes, int n) {
    int k = (int)sizeof detect_answer - 1;
    for (int i = 0; i + k <= n; i++)
        if (memcmp(bytes + i, detect_answer, (size_t)k) == 0) return bytes + i;
    return nullptr;
}

// Opens the entry's port, waits out the board's restart and asks it for its id. Leaves the port open
// in the entry when the board answered (or never stopped talking, or could not be asked); fills the
// row's texts.
void detect_one(port_entry *entry, const char **available, const char **detected) {
    *available = "no ";
    *detected = "no ";
    serial_worker scratch = {};
    if (!serial_open(&scratch, entry->name, SERIAL_BAUD)) return;
    *available = "yes";
    entry->handle = scratch.serial_handle;
    sys_sleep_ms(board_restart_ms);

    char bytes[read_block + 1];
    int reads = 0;
    while (reads < drain_reads_max && serial_read(&scratch, bytes, read_block) > 0)
        reads++;
    if (reads == drain_reads_max) return; // the board keeps talking: no id, port stays open
    if (serial_write(&scratch, detect_request, (int)sizeof detect_request - 1) == 0) return;

    sys_sleep_ms(detect_answer_ms);
    int n = serial_read(&scratch, bytes, read_block);
    const char *answer = n > 0 ? find_answer(bytes, n) : nullptr;
    if (!answer) {
        serial_close(&scratch);
        entry->handle = SYS_NO_HANDLE;
        return;
    }
    bytes[n] = 0; // hex_pair stops at the end of what came
    entry->device_id = hex_pair(answer + sizeof detect_answer - 1);
    *detected = "yes";
}

void bind_device(serial_worker *w, int n) {
    if (w->port_name[0]) {
        w->serial_handle = port_take_by_name(w->port_name);
    } else {
        w->serial_handle = SYS_NO_HANDLE;
        for (port_entry &e : port_table) {
            if (e.device_id != n) continue;
            w->serial_handle = e.handle;
            e.handle = SYS_NO_HANDLE;
            if (w->serial_handle != SYS_NO_HANDLE) port_name_by_id(n, w->port_name, PORT_NAME_SIZE);
            break;
        }
    }
    w->device_no = n;
}

// After every port discovery held but nobody took is closed: a device thread that opens its port
// itself must not find it held by discovery under another name (a link to the same device), as a port
// is open once at a time.
void start_device(serial_worker *w, int n) {
    if (!w->port_name[0]) return;
    if (port_mentioned[n]) {
        sys_thread_start(serial_thread, w, &w->serial_thread_handle);
    } else {
        log_line("Thread has not been started. Port: %d (serial: %s) is not mentioned in the current "
                 "morlen.ini file",
                 n, w->port_name);
    }
}

} // namespace

port_list_source_fn port_list_source = port_list_from_file_or_system;

void port_list_scan() {
    printf("Getting list of serial ports\n");
    for (port_entry &e : port_table) {
        e.name[0] = 0;
        e.device_id = -1;
        e.handle = SYS_NO_HANDLE;
    }
    static char lines[PORT_LIST_LINES_MAX][PORT_LIST_LINE_SIZE];
    int count = port_list_source(lines, PORT_LIST_LINES_MAX);
    printf("\nSerial ports list:\n");
    printf("==================\n");
    int taken = 0;
    for (int i = 0; i < count; i++) {
        char *line = lines[i];
        line[PORT_LIST_LINE_SIZE - 1] = 0;
        console_print("%c%2d. %s", ' ', i + 1, line);
        char *cut = strstr(line, " - ");
        if (!cut) continue;
        *cut = 0;
        if (taken < PORT_TABLE_SIZE) {
            // A line holds fewer characters than a name's room: whole, never cut.
            size_t n = strnlen(line, sizeof port_table[taken].name - 1);
            memcpy(port_table[taken].name, line, n);
            port_table[taken].name[n] = 0;
            taken++;
        }
    }
    fflush(stdout);
}

void devices_detect_and_start(serial_worker *workers) {
    log_line("USB CDC Tarvik for FSUIPC/QUENTA rev." HUB_VERSION);
    port_list_scan();
    log_debug("%s   Serial port      |  Available  |  Device   | Device\n"
              "                    |             |  detected |  ID\n%s",
              table_line, table_line);
    for (port_entry &e : port_table) {
        if (!e.name[0]) break;
        if (char *dash = strchr(e.name, '-')) *dash = 0;
        const char *available, *detected;
        detect_one(&e, &available, &detected);
        log_debug("   %-16s |      %s    |    %s    |    %d\n", e.name, available, detected, e.device_id);
    }
    log_debug("%s", table_line);
    for (int n = 0; n < SERIAL_WORKERS; n++)
        bind_device(&workers[n], n);
    port_close_unclaimed();
    for (int n = 0; n < SERIAL_WORKERS; n++)
        start_device(&workers[n], n);
}
