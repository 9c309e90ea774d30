// A stand-in for the simulator's offset interface, for tests and the demo: it serves the hub's
// transport (a hidden top-level window of the module's class on Windows, the class's socket here) on
// a thread of its own, holds a 64 KB offset space, carries out the read and write records of each
// exchange as the module does, logs every write with its time, and can misbehave on purpose. As the
// module does, it keeps its version offsets 0x3304 to 0x330B when a client writes there (the write
// is logged all the same).
//
// All members may be called from any thread; one lock guards the state.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class sim_standin {
  public:
    // A believable module: version 4.974e, a P3D simulator, the clock at 10:20:30.
    static constexpr uint32_t default_fsuipc_version = 0x49740005;
    static constexpr uint32_t default_fs_version = 0xFADE0009;
    static constexpr uint32_t space_size = 0x10000;

    // Gives this process (and the programs it starts) a socket directory of its own, so that test
    // programs running side by side do not find each other's stand-ins. Nothing on Windows, where
    // windows are found across the desktop: tests that serve there must not run side by side.
    static void isolate();

    explicit sim_standin(const char *class_name = "UIPCMAIN");
    ~sim_standin();
    sim_standin(const sim_standin &) = delete;
    sim_standin &operator=(const sim_standin &) = delete;

    // Starts serving; false when the window (socket) cannot be made or another server holds it.
    bool start();
    void stop();
    const std::string &class_name() const { return class_name_; }

    // The offset space. Bytes beyond its end read as 0 and are not written.
    void set_bytes(uint32_t offset, const void *data, uint32_t size);
    void set_value(uint32_t offset, uint32_t size, uint64_t value); // little-endian, size 1 to 8
    std::vector<uint8_t> get_bytes(uint32_t offset, uint32_t size);
    uint64_t get_value(uint32_t offset, uint32_t size);

    struct write_entry {
        uint64_t sequence; // counts every write since the start, never reset
        uint64_t time_ms;  // sys_now_ms when the write was carried out
        // The same moment in microseconds of std::chrono::steady_clock (CLOCK_MONOTONIC on Linux, so
        // comparable with another process's clock there): for latency measurements finer than a ms.
        uint64_t time_us;
        uint32_t offset;
        std::vector<uint8_t> data;
    };
    // The logged writes with a sequence number of at least from (the log keeps the latest 10000).
    std::vector<write_entry> writes(uint64_t from = 0);
    uint64_t next_write_sequence();
    void clear_writes();
    // Exchanges received so far (messages that named a block).
    int messages();
    // The block name of the last exchange, as the client sent it.
    std::string last_mapping();

    enum behaviour { normal, no_reply, bad_reply };
    // no_reply holds every message unanswered until the client gives up; bad_reply carries the records
    // out but answers with reply_value.
    void set_behaviour(behaviour b, intptr_t reply_value = 0);
    behaviour current_behaviour();
    // After carrying out the records, overwrites the u32 at field_byte (0 type, 4 offset, 8 size,
    // 12 destination) of the record with index record (0 = first) with value. record -1 turns it off.
    void corrupt(int record, int field_byte, uint32_t value);

    // Whether a block name from a client is one that the client makes: the prefix, then hexadecimal
    // digits and colons, 64 characters at most. Any other name is never opened.
    static bool valid_mapping_name(const char *name);

    // Carries out the records of one block of size bytes and gives the reply for the client; false
    // when the client is to get no reply at all.
    bool serve_block(uint8_t *block, uint32_t size, const char *mapping_name, intptr_t *reply);

    struct server; // the platform part

  private:
    std::string class_name_;
    std::mutex mutex_;
    uint8_t space_[space_size];
    std::deque<write_entry> writes_;
    uint64_t next_sequence_ = 0;
    int messages_ = 0;
    std::string last_mapping_;
    behaviour behaviour_ = normal;
    intptr_t reply_value_ = 0;
    int corrupt_record_ = -1;
    int corrupt_field_ = 0;
    uint32_t corrupt_value_ = 0;
    server *server_ = nullptr; // while serving
};
