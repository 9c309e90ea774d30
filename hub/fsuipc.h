// Client of the simulator module's offset interface (FSUIPC, or WideClient on another computer).
//
// Principles of operation: requests to read and write numbered offsets are queued as records in a
// shared block of 32 KB; one message to the module's window then makes it carry them all out in
// place, and the read data is copied to the destinations the caller gave. One client per process,
// used by the main thread only (simulator link and offset bridge); there is no lock.
//
// The module writes into the shared block, so nothing read back from it is trusted: read data goes
// only to the destinations, and in the sizes, that this client queued itself, and the walk over the
// answered records never leaves the block.
//
// Every operation gives a result code (0 to 15, texts by fsuipc_error_text) through its last argument
// and returns 1 on success, 0 on failure.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    FSUIPC_OK = 0,
    FSUIPC_ERR_OPEN = 1,
    FSUIPC_ERR_NOFS = 2,
    FSUIPC_ERR_REGMSG = 3,
    FSUIPC_ERR_ATOM = 4,
    FSUIPC_ERR_MAP = 5,
    FSUIPC_ERR_VIEW = 6,
    FSUIPC_ERR_VERSION = 7,
    FSUIPC_ERR_WRONGFS = 8,
    FSUIPC_ERR_NOTOPEN = 9,
    FSUIPC_ERR_NODATA = 10,
    FSUIPC_ERR_TIMEOUT = 11,
    FSUIPC_ERR_SENDMSG = 12,
    FSUIPC_ERR_DATA = 13,
    FSUIPC_ERR_RUNNING = 14,
    FSUIPC_ERR_SIZE = 15,
};

// The shared block and the part of it that requests may fill (records and end mark together).
#define FSUIPC_BLOCK_SIZE 0x8000
#define FSUIPC_REQUEST_AREA 0x7F00

#define FSUIPC_WINDOW_CLASS "UIPCMAIN"
#define FSUIPC_OLD_WINDOW_CLASS "FS98MAIN" // WideClient, or an older module
#define FSUIPC_MESSAGE_NAME "FsasmLib:IPC"
#define FSUIPC_MAPPING_PREFIX "FsasmLib:IPC:"

// Records in the shared block, one after another from its start, little-endian, no padding between
// them; the data bytes follow each header. A u32 0 ends the list.
enum { FSUIPC_RECORD_END = 0, FSUIPC_RECORD_READ = 1, FSUIPC_RECORD_WRITE = 2 };
struct fsuipc_read_record {
    uint32_t type; // 1
    uint32_t offset;
    uint32_t size;
    uint32_t destination; // low 32 bits of the client's buffer address; never used to copy
};
struct fsuipc_write_record {
    uint32_t type; // 2
    uint32_t offset;
    uint32_t size;
};
static_assert(sizeof(fsuipc_read_record) == 16, "a read record's header is 16 bytes");
static_assert(offsetof(fsuipc_read_record, offset) == 4 && offsetof(fsuipc_read_record, size) == 8 &&
                  offsetof(fsuipc_read_record, destination) == 12,
              "read record fields at 0, 4, 8, 12");
static_assert(sizeof(fsuipc_write_record) == 12, "a write record's header is 12 bytes");
static_assert(offsetof(fsuipc_write_record, offset) == 4 && offsetof(fsuipc_write_record, size) == 8,
              "write record fields at 0, 4, 8");

// Links to the module and checks its version; requested_fs_version 0 takes any simulator.
int fsuipc_open(uint32_t requested_fs_version, int *result);
// Releases the atom, the view and the mapping; the client is closed afterwards.
void fsuipc_close();
// Queues a read; the data reaches destination when the next fsuipc_process succeeds.
int fsuipc_read(uint32_t offset, uint32_t size, void *destination, int *result);
// Queues a write with a copy of the size source bytes.
int fsuipc_write(uint32_t offset, uint32_t size, const void *source, int *result);
// Sends every queued request in one exchange and copies the read data; the queue is empty afterwards,
// whatever the outcome (a failed exchange leaves the read destinations as they were).
int fsuipc_process(int *result);
// The text of a result code; "" for a number that is no code.
const char *fsuipc_error_text(int code);

// The simulator's version found by the last successful open (1 = FS98 ... 10); 0 before.
int fsuipc_fs_version();
// The module's version: four 4-bit digits in the top 16 bits, a build letter in the low ones.
uint32_t fsuipc_version();
