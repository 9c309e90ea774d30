#include "sim_standin.h"

#include "fsuipc.h"
#include "le_bytes.h"
#include "sys.h"

#include <chrono>
#include <cstring>

namespace {
// Once the log holds more, the oldest entry is dropped.
#define WRITE_LOG_MAX 10000

// The module's and the simulator's versions: a client's write there (the client announcing its own
// version at 0x330A) is taken note of, not stored over the 0xFADE mark.
bool version_offset(uint64_t offset) {
    // Eight bytes, the two u32 version words the constructor presets at 0x3304 and 0x3308.
    return offset >= 0x3304 && offset < 0x330C;
}

// Gives the time_us of each write entry.
uint64_t steady_us() {
    return (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

sim_standin::sim_standin(const char *class_name) : class_name_(class_name) {
    memset(space_, 0, sizeof space_);
    // The three clock bytes read 10, 20 and 30 until a test or client writes there.
    uint8_t clock[3] = {10, 20, 30};
    memcpy(space_ + 0x0238, clock, 3);
    put_u32(space_ + 0x3304, default_fsuipc_version);
    put_u32(space_ + 0x3308, default_fs_version);
}

void sim_standin::set_bytes(uint32_t offset, const void *data, uint32_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The 64-bit sum keeps offset + i from wrapping; offset 0xFFFE with size 4 writes only the
    // first two bytes.
    for (uint32_t i = 0; i < size && (uint64_t)offset + i < space_size; i++)
        space_[offset + i] = ((const uint8_t *)data)[i];
}

void sim_standin::set_value(uint32_t offset, uint32_t size, uint64_t value) {
    // Little-endian: 3500 with size 4 becomes AC 0D 00 00.
    uint8_t bytes[8];
    for (int i = 0; i < 8; i++)
        bytes[i] = (uint8_t)(value >> (8 * i));
    set_bytes(offset, bytes, size > 8 ? 8 : size);
}

std::vector<uint8_t> sim_standin::get_bytes(uint32_t offset, uint32_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Zero-filled, so bytes past the end of the space read as 0.
    std::vector<uint8_t> bytes(size, 0);
    for (uint32_t i = 0; i < size && (uint64_t)offset + i < space_size; i++)
        bytes[i] = space_[offset + i];
    return bytes;
}

uint64_t sim_standin::get_value(uint32_t offset, uint32_t size) {
    std::vector<uint8_t> bytes = get_bytes(offset, size > 8 ? 8 : size);
    uint64_t value = 0;
    // Walks from the last byte down: bytes {AC, 0D} give 0x0DAC, which is 3500.
    for (size_t i = bytes.size(); i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

std::vector<sim_standin::write_entry> sim_standin::writes(uint64_t from) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<write_entry> list;
    // Entries are kept in increasing sequence order, since each is pushed with the next sequence
    // number.
    for (const write_entry &w : writes_)
        if (w.sequence >= from) list.push_back(w);
    return list;
}

uint64_t sim_standin::next_write_sequence() {
    std::lock_guard<std::mutex> lock(mutex_);
    return next_sequence_;
}

void sim_standin::clear_writes() {
    std::lock_guard<std::mutex> lock(mutex_);
    // next_sequence_ is not reset, so numbers handed out before and after a clear stay distinct.
    writes_.clear();
}

int sim_standin::messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::string sim_standin::last_mapping() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_mapping_;
}

void sim_standin::set_behaviour(behaviour b, intptr_t reply_value) {
    std::lock_guard<std::mutex> lock(mutex_);
    behaviour_ = b;
    reply_value_ = reply_value;
}

sim_standin::behaviour sim_standin::current_behaviour() {
    std::lock_guard<std::mutex> lock(mutex_);
    return behaviour_;
}

void sim_standin::corrupt(int record, int field_byte, uint32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    corrupt_record_ = record;
    // The mask keeps bits 2 and 3 only, so any field_byte becomes 0, 4, 8 or 12: 13 becomes 12, 6
    // becomes 4.
    corrupt_field_ = field_byte & 12;
    corrupt_value_ = value;
}

bool sim_standin::valid_mapping_name(const char *name) {
    size_t prefix = strlen(FSUIPC_MAPPING_PREFIX);
    // After the prefix only digits, uppercase A to F and colons pass; nothing after the prefix
    // also passes.
    if (strncmp(name, FSUIPC_MAPPING_PREFIX, prefix) != 0 || strlen(name) > 64) return false;
    for (const char *c = name + prefix; *c; c++)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'F') || *c == ':')) return false;
    return true;
}

bool sim_standin::serve_block(uint8_t *block, uint32_t size, const char *mapping_name, intptr_t *reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The count and name are kept even in no_reply mode.
    messages_++;
    last_mapping_ = mapping_name;
    if (behaviour_ == no_reply) return false;
    // The client's block is as untrusted here as the answer is there: every record must lie inside it.
    uint64_t position = 0;
    int index = 0;
    uint64_t corrupt_at = UINT64_MAX;
    // Read records have a 16-byte header, write records 12. An unknown type (the end mark among
    // them), or a header or data running past size, ends the walk. A read of 4 bytes (20 in all)
    // and then a write of 4 (16 in all) in a 40-byte block leave position at 36, where the next
    // type is read.
    while (position + 4 <= size) {
        uint32_t type = get_u32(block + position);
        uint32_t header = type == FSUIPC_RECORD_READ ? 16 : type == FSUIPC_RECORD_WRITE ? 12 : 0;
        if (header == 0 || position + header > size) break;
        uint32_t offset = get_u32(block + position + 4);
        uint32_t length = get_u32(block + position + 8);
        // position is 64-bit, so a huge length cannot wrap the sum past the check.
        if (position + header + length > size) break;
        uint8_t *data = block + position + header;
        if (index == corrupt_record_) corrupt_at = position;
        if (type == FSUIPC_RECORD_READ) {
            for (uint32_t i = 0; i < length; i++)
                data[i] = (uint64_t)offset + i < space_size ? space_[offset + i] : 0;
        } else {
            for (uint32_t i = 0; i < length && (uint64_t)offset + i < space_size; i++)
                if (!version_offset(offset + i)) space_[offset + i] = data[i];
            writes_.push_back(write_entry{next_sequence_++, sys_now_ms(), steady_us(), offset,
                                          std::vector<uint8_t>(data, data + length)});
            if (writes_.size() > WRITE_LOG_MAX) writes_.pop_front();
        }
        position += header + length;
        index++;
    }
    // The end mark (or whatever stopped the walk) can be corrupted too.
    if (index == corrupt_record_ && corrupt_at == UINT64_MAX) corrupt_at = position;
    // The u32 is overwritten only when it fits inside the block.
    if (corrupt_at != UINT64_MAX && corrupt_at + corrupt_field_ + 4 <= size)
        put_u32(block + corrupt_at + corrupt_field_, corrupt_value_);
    *reply = behaviour_ == bad_reply ? reply_value_ : 1;
    return true;
}
