#include "fsuipc.h"

#include "ipc.h"
#include "le_bytes.h"
#include "sys.h"

#include <cstdio>
#include <cstring>

namespace {

const char *const error_texts[] = {
    "Okay",
    "Attempt to Open when already Open",
    "Cannot link to FSUIPC or WideClient",
    "Failed to Register common message with Windows",
    "Failed to create Atom for mapping filename",
    "Failed to create a file mapping object",
    "Failed to open a view to the file map",
    "Incorrect version of FSUIPC, or not FSUIPC",
    "Sim is not version requested",
    "Call cannot execute, link not Open",
    "Call cannot execute: no requests accumulated",
    "IPC timed out all retries",
    "IPC sendmessage failed all retries",
    "IPC request contains bad data",
    "Maybe running on WideClient, but FS not running on Server, or wrong FSUIPC",
    "Read or Write request cannot be added, memory for Process is full",
};

// Versions older than this module version do not speak the protocol.
#define OLDEST_MODULE_VERSION 0x19980004u
// The high half of the simulator version word of a genuine module.
#define FS_VERSION_MARK 0xFADE
#define MODULE_VERSION_OFFSET 0x3304
#define FS_VERSION_OFFSET 0x3308
#define CLIENT_VERSION_OFFSET 0x330A // where the client announces its own version
#define CLIENT_VERSION 2002
#define VERSION_ATTEMPTS 5
#define SEND_ATTEMPTS 9
#define SEND_TIMEOUT_MS 2000
#define RETRY_WAIT_MS 100

// Every read record is at least 16 bytes, so this many fit into the request area with the end mark.
#define MAX_READS ((FSUIPC_REQUEST_AREA - 4) / sizeof(fsuipc_read_record))

// What the client itself asked for: the only places read data may go.
struct queued_read {
    uint32_t position; // of the record in the block
    uint32_t size;
    void *destination;
};

struct client_state {
    int fs_version;
    uint32_t fsuipc_version;
    uint32_t open_counter;
    uint32_t next_record; // from the start of the view; 0 = nothing queued
    uint8_t *view;        // nullptr = closed
    sys_handle mapping;
    uint16_t atom;
    unsigned message;
    sys_handle window;
    int read_count;
    queued_read reads[MAX_READS];
};

client_state client = {0, 0, 0, 0, nullptr, SYS_NO_HANDLE, 0, 0, SYS_NO_HANDLE, 0, {}};

// Type, offset and size lie at the same places in both kinds of record.
void put_header(uint8_t *record, uint32_t type, uint32_t offset, uint32_t size) {
    put_u32(record + offsetof(fsuipc_write_record, type), type);
    put_u32(record + offsetof(fsuipc_write_record, offset), offset);
    put_u32(record + offsetof(fsuipc_write_record, size), size);
}

int fail(int *result, int code) {
    *result = code;
    return 0;
}

// Whether a record of this header and size, with the end mark after it, still fits the request area.
// Counted wide so that a huge size cannot wrap round into a small one.
bool room_for(uint32_t header, uint32_t size) {
    return (uint64_t)client.next_record + header + size + 4 <= FSUIPC_REQUEST_AREA;
}

// Copies the read data of the answered block. The record headers are the module's to change, so
// they only steer the walk, which stops where a record would leave the block; data is copied only
// for a read record found where this client placed one, into that read's own buffer and size.
void copy_read_data() {
    uint8_t *view = client.view;
    uint64_t position = 0;
    int next_read = 0;
    while (position + 4 <= FSUIPC_BLOCK_SIZE) {
        uint32_t type = get_u32(view + position);
        if (type == FSUIPC_RECORD_END) break;
        uint32_t header;
        if (type == FSUIPC_RECORD_READ) {
            header = sizeof(fsuipc_read_record);
        } else if (type == FSUIPC_RECORD_WRITE) {
            header = sizeof(fsuipc_write_record);
        } else {
            put_u32(view + position, 0);
            break;
        }
        if (position + header > FSUIPC_BLOCK_SIZE) break;
        uint32_t size = get_u32(view + position + offsetof(fsuipc_write_record, size));
        if (type == FSUIPC_RECORD_READ) {
            while (next_read < client.read_count && client.reads[next_read].position < position)
                next_read++;
            if (next_read < client.read_count && client.reads[next_read].position == position) {
                const queued_read &r = client.reads[next_read];
                if (r.destination && r.size) memcpy(r.destination, view + position + header, r.size);
                next_read++;
            }
        }
        position += (uint64_t)header + size;
    }
}

} // namespace

int fsuipc_open(uint32_t requested_fs_version, int *result) {
    if (client.view) return fail(result, FSUIPC_ERR_OPEN);
    client.fs_version = 0;
    client.fsuipc_version = 0;
    bool old_window = false;
    client.window = ipc_find_window(FSUIPC_WINDOW_CLASS);
    if (client.window == SYS_NO_HANDLE) {
        client.window = ipc_find_window(FSUIPC_OLD_WINDOW_CLASS);
        old_window = true;
    }
    if (client.window == SYS_NO_HANDLE) return fail(result, FSUIPC_ERR_NOFS);
    client.message = ipc_register_message(FSUIPC_MESSAGE_NAME);
    if (client.message == 0) return fail(result, FSUIPC_ERR_REGMSG);

    client.open_counter++;
    char name[64];
    snprintf(name, sizeof name, FSUIPC_MAPPING_PREFIX "%X:%X", ipc_process_id(), client.open_counter);
    client.atom = ipc_add_atom(name);
    if (client.atom == 0) {
        fsuipc_close();
        return fail(result, FSUIPC_ERR_ATOM);
    }
    client.mapping = ipc_create_mapping(name, FSUIPC_BLOCK_SIZE);
    if (client.mapping == SYS_NO_HANDLE) {
        fsuipc_close();
        return fail(result, FSUIPC_ERR_MAP);
    }
    client.view = (uint8_t *)ipc_map_view(client.mapping, FSUIPC_BLOCK_SIZE);
    if (!client.view) {
        fsuipc_close();
        return fail(result, FSUIPC_ERR_VIEW);
    }
    client.next_record = 0;
    client.read_count = 0;

    // The module may need a moment after the first contact before it reports its versions.
    for (int attempt = 1; attempt <= VERSION_ATTEMPTS; attempt++) {
        if (client.fsuipc_version != 0 && client.fs_version != 0) break;
        uint16_t announced = CLIENT_VERSION;
        if (!fsuipc_read(MODULE_VERSION_OFFSET, 4, &client.fsuipc_version, result) ||
            !fsuipc_read(FS_VERSION_OFFSET, 4, &client.fs_version, result) ||
            (attempt == 1 && !fsuipc_write(CLIENT_VERSION_OFFSET, 2, &announced, result))) {
            fsuipc_close();
            return 0;
        }
        int processed = fsuipc_process(result);
        sys_sleep_ms(RETRY_WAIT_MS);
        if (!processed) {
            fsuipc_close();
            return 0;
        }
    }

    if (client.fsuipc_version <= OLDEST_MODULE_VERSION ||
        ((uint32_t)client.fs_version >> 16) != FS_VERSION_MARK) {
        fsuipc_close();
        return fail(result, old_window ? FSUIPC_ERR_RUNNING : FSUIPC_ERR_VERSION);
    }
    client.fs_version &= 0xFFFF;
    if (requested_fs_version != 0 && requested_fs_version != (uint32_t)client.fs_version) {
        fsuipc_close();
        return fail(result, FSUIPC_ERR_WRONGFS);
    }
    *result = FSUIPC_OK;
    return 1;
}

void fsuipc_close() {
    client.window = SYS_NO_HANDLE;
    client.message = 0;
    if (client.atom) {
        ipc_delete_atom(client.atom);
        client.atom = 0;
    }
    if (client.view) {
        ipc_unmap_view(client.view, FSUIPC_BLOCK_SIZE);
        client.view = nullptr;
    }
    if (client.mapping != SYS_NO_HANDLE) {
        ipc_close_mapping(client.mapping);
        client.mapping = SYS_NO_HANDLE;
    }
    client.next_record = 0;
    client.read_count = 0;
}

int fsuipc_read(uint32_t offset, uint32_t size, void *destination, int *result) {
    if (!client.view) return fail(result, FSUIPC_ERR_NOTOPEN);
    if (!room_for(sizeof(fsuipc_read_record), size) || client.read_count == (int)MAX_READS)
        return fail(result, FSUIPC_ERR_SIZE);
    uint8_t *record = client.view + client.next_record;
    put_header(record, FSUIPC_RECORD_READ, offset, size);
    // The module expects the buffer address here; the client never reads it back.
    put_u32(record + offsetof(fsuipc_read_record, destination), (uint32_t)(uintptr_t)destination);
    memset(record + sizeof(fsuipc_read_record), 0, size);
    client.reads[client.read_count++] = queued_read{client.next_record, size, destination};
    client.next_record += sizeof(fsuipc_read_record) + size;
    *result = FSUIPC_OK;
    return 1;
}

int fsuipc_write(uint32_t offset, uint32_t size, const void *source, int *result) {
    if (!client.view) return fail(result, FSUIPC_ERR_NOTOPEN);
    if (!room_for(sizeof(fsuipc_write_record), size)) return fail(result, FSUIPC_ERR_SIZE);
    uint8_t *record = client.view + client.next_record;
    put_header(record, FSUIPC_RECORD_WRITE, offset, size);
    if (size) memcpy(record + sizeof(fsuipc_write_record), source, size);
    client.next_record += sizeof(fsuipc_write_record) + size;
    *result = FSUIPC_OK;
    return 1;
}

int fsuipc_process(int *result) {
    if (!client.view) return fail(result, FSUIPC_ERR_NOTOPEN);
    if (client.next_record == 0) return fail(result, FSUIPC_ERR_NODATA);
    put_u32(client.view + client.next_record, FSUIPC_RECORD_END);
    client.next_record = 0;

    intptr_t reply = 0;
    unsigned long error = 0;
    bool sent = false;
    for (int attempt = 0; attempt < SEND_ATTEMPTS && !sent; attempt++) {
        sent = ipc_send(client.window, client.message, client.atom, SEND_TIMEOUT_MS, &reply, &error) != 0;
        if (!sent) sys_sleep_ms(RETRY_WAIT_MS);
    }
    int code = FSUIPC_OK;
    if (!sent)
        code = error != 0 ? FSUIPC_ERR_SENDMSG : FSUIPC_ERR_TIMEOUT;
    else if (reply != 1)
        code = FSUIPC_ERR_DATA;
    else
        copy_read_data();
    client.read_count = 0;
    *result = code;
    return code == FSUIPC_OK;
}

const char *fsuipc_error_text(int code) {
    if (code < 0 || code >= (int)(sizeof error_texts / sizeof error_texts[0])) return "";
    return error_texts[code];
}

int fsuipc_fs_version() {
    return client.fs_version;
}

uint32_t fsuipc_version() {
    return client.fsuipc_version;
}
