// The module answers in the shared block, and the client walks what it finds there to copy the read
// data out: a module (or WideClient, or anything that took the window's class) may leave any bytes
// there. This target is the client's own source over a fake transport, hub/ipc.h's seam: the "peer"
// serves the version exchange of the open honestly, and afterwards answers each exchange by carrying
// out nothing at all, or by filling the reads honestly, and then writing the fuzzer's bytes anywhere
// into the block, with the reply value the input picks.
//
// Input: flags (bits 0-1 the reply: 1, 0, 2, -1; bit 2 fill the reads first), the number of requests
// (low 5 bits), two bytes per request (bit 0 read or write, the rest with the next byte its size),
// then patches of the block: offset (2 bytes, little-endian, within the block), length, bytes.
#include "fsuipc.h"
#include "ipc.h"
#include "le_bytes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint8_t *block;          // the mapping, exactly FSUIPC_BLOCK_SIZE bytes on the heap
const uint8_t *patches;  // the peer's answer for the next exchange
size_t patches_size;
intptr_t next_reply = 1;
bool fill_reads = false;
bool opening = true;

const uint8_t pattern = 0xCC;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// An honest module for the records as the client left them: reads get a recognisable value, except
// the versions, which make the open succeed.
void serve_honestly() {
    uint64_t position = 0;
    while (position + 4 <= FSUIPC_BLOCK_SIZE) {
        uint32_t type = get_u32(block + position);
        uint32_t header = type == FSUIPC_RECORD_READ ? 16 : type == FSUIPC_RECORD_WRITE ? 12 : 0;
        if (header == 0 || position + header > FSUIPC_BLOCK_SIZE) return;
        uint32_t offset = get_u32(block + position + 4), size = get_u32(block + position + 8);
        if (position + header + size > FSUIPC_BLOCK_SIZE) return;
        if (type == FSUIPC_RECORD_READ) {
            memset(block + position + header, 0x5A, size);
            if (offset == 0x3304 && size == 4) put_u32(block + position + header, 0x49740005);
            if (offset == 0x3308 && size == 4) put_u32(block + position + header, 0xFADE0009);
        }
        position += header + size;
    }
}

void apply_patches() {
    const uint8_t *p = patches, *end = patches + patches_size;
    while (end - p >= 3) {
        uint32_t at = (p[0] | (uint32_t)p[1] << 8) % FSUIPC_BLOCK_SIZE;
        size_t length = p[2];
        p += 3;
        if (length > (size_t)(end - p)) length = (size_t)(end - p);
        if (length > FSUIPC_BLOCK_SIZE - at) length = FSUIPC_BLOCK_SIZE - at;
        memcpy(block + at, p, length);
        p += length;
    }
}

void open_client() {
    int result;
    if (!fsuipc_open(0, &result)) abort(); // the fake's own fault, not the client's
    opening = false;
}

} // namespace

// The transport, faked: one window, one mapping, the peer above.
sys_handle ipc_find_window(const char *) { return 1; }
unsigned ipc_register_message(const char *) { return 0xC000; }
unsigned ipc_process_id() { return 1; }
uint16_t ipc_add_atom(const char *) { return 0xC001; }
void ipc_delete_atom(uint16_t) {}
sys_handle ipc_create_mapping(const char *, unsigned size) { return size == FSUIPC_BLOCK_SIZE ? 3 : SYS_NO_HANDLE; }
void *ipc_map_view(sys_handle, unsigned size) {
    if (!block) block = (uint8_t *)malloc(size);
    return block;
}
void ipc_unmap_view(void *, unsigned) {}
void ipc_close_mapping(sys_handle) {}

int ipc_send(sys_handle, unsigned, uint16_t, unsigned, intptr_t *reply, unsigned long *error) {
    *error = 0;
    if (opening || fill_reads) serve_honestly();
    if (!opening) apply_patches();
    *reply = opening ? 1 : next_reply;
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!block) open_client();
    if (size < 2) return 0;
    static const intptr_t replies[] = {1, 0, 2, -1};
    next_reply = replies[data[0] & 3];
    fill_reads = (data[0] & 4) != 0;
    int requests = data[1] & 31;
    size_t at = 2;

    // A clean block for every input, so that an input always does the same.
    memset(block, 0, FSUIPC_BLOCK_SIZE);
    static uint8_t source[FSUIPC_BLOCK_SIZE];
    struct read_buffer {
        uint8_t *bytes;
        uint32_t size;
    };
    std::vector<read_buffer> reads;
    for (int i = 0; i < requests && at + 2 <= size; i++, at += 2) {
        bool is_read = (data[at] & 1) == 0;
        uint32_t length = (uint32_t)(data[at] >> 1) << 8 | data[at + 1];
        int result;
        if (is_read) {
            // Exactly the size asked for, so that one byte copied past it is caught; a zero size with
            // no buffer at all now and then.
            uint8_t *bytes = length || (i & 1) ? (uint8_t *)malloc(length ? length : 1) : nullptr;
            if (bytes) memset(bytes, pattern, length ? length : 1);
            if (fsuipc_read(0x1000 + (uint32_t)i, length, bytes, &result))
                reads.push_back({bytes, length});
            else
                free(bytes);
        } else {
            fsuipc_write(0x2000 + (uint32_t)i, length, source, &result);
        }
    }
    patches = data + at;
    patches_size = size - at;

    int result;
    int ok = fsuipc_process(&result);
    check(ok == (result == FSUIPC_OK));
    check(ok || result == FSUIPC_ERR_DATA || result == FSUIPC_ERR_NODATA);
    for (const read_buffer &r : reads) {
        // A refused answer copies nothing.
        if (!ok)
            for (uint32_t i = 0; i < r.size; i++) check(r.bytes[i] == pattern);
        free(r.bytes);
    }
    return 0;
}
