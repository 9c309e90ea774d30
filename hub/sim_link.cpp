/*
 * Wraps FSUIPC client calls. The read and write helpers queue a request and run it through
 * sim_exchange. Every failed exchange goes through sim_exchange_failed, which prints the reason
 * and clears the atomic flag the device threads read. Only sim_link_set raises the flag again.
 */
#include "sim_link.h"

#include "console.h"
#include "fsuipc.h"
#include "log.h"

#include <cstdio>

std::atomic<int> sim_link_ok{0};

namespace {

// Where the simulator keeps its clock: hour, minute, second.
#define CLOCK_OFFSET 0x0238
#define CLOCK_SIZE 3

const char *simulator_name(int fs_version) {
    static const char *const names[] = {"FS98",   "FS2000", "CFS2", "CFS1", "Fly!",
                                        "FS2002", "FS2004", "FSX",  "P3D",  "P3D"};
    // Versions 1 to 10 index the table from 0, so 8 gives "FSX", and 9 and 10 both give "P3D".
    if (fs_version >= 1 && fs_version <= 10) return names[fs_version - 1];
    return "Unknown FS";
}

} // namespace

// Says why on the console and lets the main loop reconnect.
void sim_exchange_failed(int result) {
    printf("%s\n", fsuipc_error_text(result));
    fflush(stdout);
    sim_link_ok = 0;
}

int sim_link_open() {
    int result;
    if (!fsuipc_open(0, &result)) {
        console_set_title(SIM_LINK_FAILED_TITLE);
        fsuipc_close();
        return 0;
    }

    unsigned char clock[CLOCK_SIZE] = {0, 0, 0};
    // The read is only queued; fsuipc_process carries it out, and result holds the code of
    // whichever step failed.
    if (fsuipc_read(CLOCK_OFFSET, CLOCK_SIZE, clock, &result) && fsuipc_process(&result))
        log_line("Request for time ok: FS clock = %02d:%02d:%02d", (signed char)clock[0],
                 (signed char)clock[1], (signed char)clock[2]);
    else
        log_line("Request for time failed: %s", fsuipc_error_text(result));

    uint32_t v = fsuipc_version();
    // A nonzero low half gives a letter from the low byte, so 2 gives 'b'. The top four nibbles
    // become the digits, so a value starting 0x4974 reads 4.974.
    char letter = (v & 0xFFFF) ? (char)((v & 0xFF) + 0x60) : ' ';
    log_line("Sim is %s,   FSUIPC Version = %c.%c%c%c%c", simulator_name(fsuipc_fs_version()),
             (char)('0' + (v >> 28)), (char)('0' + ((v >> 24) & 15)), (char)('0' + ((v >> 20) & 15)),
             (char)('0' + ((v >> 16) & 15)), letter);
    log_line("Link established to FSUIPC");
    return 1;
}

int sim_read_fetch(uint32_t offset, uint32_t size, void *destination) {
    int result;
    if (!fsuipc_read(offset, size, destination, &result)) return -1;
    return sim_exchange();
}

int sim_read_now(uint32_t offset, uint32_t size, void *destination) {
    // -1 (not queued) and 1 both count as done here.
    return sim_read_fetch(offset, size, destination) != 0;
}

int sim_write_now(uint32_t offset, uint32_t size, const void *source) {
    int result;
    if (!fsuipc_write(offset, size, source, &result)) return 1;
    return sim_exchange();
}

int sim_read_queue(uint32_t offset, uint32_t size, void *destination) {
    int result;
    if (fsuipc_read(offset, size, destination, &result)) return 1;
    sim_exchange_failed(result);
    return 0;
}

int sim_exchange() {
    int result;
    if (fsuipc_process(&result)) return 1;
    sim_exchange_failed(result);
    return 0;
}

void sim_link_set() {
    sim_link_ok = 1;
}

void sim_link_clear() {
    sim_link_ok = 0;
}

int sim_link_state() {
    return sim_link_ok;
}
