// The offset bridge against the simulator stand-in in this process: what each mode writes for an
// event, which events drive nothing, where the scans end, what the polled offsets turn into, the one
// exchange of a poll and its failures, and that a read which brought nothing is never written back.
#include "bridge.h"
#include "bridge_cases.h"
#include "config.h"
#include "fsuipc.h"
#include "sim_link.h"
#include "sim_standin.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

using test_support::capture;
using test_support::scratch_dir;
using test_support::write_file;

using namespace bridge_cases;

namespace {

const uint32_t target = 0x0BC0;  // the offset of the item under test
const int32_t untouched = 12345; // an output value no poll computes in these tests

// Builds a hub event; the casts keep the low 8 bits of kind and port and the low 16 bits of id, so
// an id of 70000 would arrive as 4464.
hub_event event(int kind, int port, int id, int32_t value = 0) {
    hub_event e;
    e.event_type = (uint8_t)kind;
    e.port_id = (uint8_t)port;
    e.event_id = (uint16_t)id;
    e.value = value;
    return e;
}

class Bridge : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { sim_standin::isolate(); }
    void SetUp() override {
        memset(config_items, 0, sizeof config_items);
        ASSERT_TRUE(standin.start());
        // Swallows what opening the link prints; the capture ends with SetUp.
        capture out(1);
        ASSERT_EQ(1, sim_link_open());
        // Marks the link up; the tests expect sim_link_state() to stay 1 after successful
        // exchanges and to fall to 0 after a failed one.
        sim_link_set();
    }
    void TearDown() override {
        // The connection is closed before the link state is cleared, and only then is the table
        // zeroed.
        fsuipc_close();
        sim_link_clear();
        memset(config_items, 0, sizeof config_items);
    }

    // Loads the text as the hub's configuration; what the load printed.
    std::string load(const std::string &ini) {
        write_file(CONFIG_FILE_NAME, ini);
        capture out(1);
        EXPECT_EQ(1, config_load(""));
        return out.text();
    }
    // Sets the offset (and a marker byte just after it), forgets the logged writes.
    void prepare(uint32_t offset, int size, uint64_t value) {
        // For a size of 0 or less one zero byte is still set; the marker on the next line then
        // lands on that same byte, since offset plus 0 is the offset.
        standin.set_value(offset, (uint32_t)(size > 0 ? size : 1), size > 0 ? value : 0);
        // The marker 0xEE just past the item shows up any write longer than the item's size.
        standin.set_value(offset + (uint32_t)size, 1, 0xEE);
        // Forgets earlier writes so that writes() holds only what the coming dispatch makes.
        standin.clear_writes();
    }
    // Dispatches the event; what it printed.
    std::string dispatch(hub_event e) {
        capture out(1);
        input_event_dispatch(e);
        return out.text();
    }
    std::string poll(int *queued = nullptr) {
        capture out(1);
        // outputs_poll returns the number of reads it queued, handed back through queued when
        // asked for.
        int n = outputs_poll();
        if (queued) *queued = n;
        return out.text();
    }

    // Declared before standin, so it is built first and destroyed last.
    scratch_dir dir;
    sim_standin standin;
};

// Compared with the whole captured text, so any error line printed by a load fails the test.
const char *clean_load = "Config file loading\nConfig loaded with no errors\n";

// Joins n copies of the line; an n of 0 or less gives "". For example repeat("x\n", 3) is
// "x\nx\nx\n".
std::string repeat(const std::string &line, int n) {
    std::string text;
    for (int i = 0; i < n; i++)
        text += line;
    return text;
}

TEST_F(Bridge, EachModeWritesWhatItsRulesGive) {
    for (auto c : event_cases) {
        SCOPED_TRACE(c.what);
        // No DEVICE section, so the item sits on device 0 with id 18 and is matched by an event of
        // port 0 and id 18.
        std::string ini = std::string("[KEY0018]\nmode=") + c.keys + "\noffset=0BC0\n";
        ASSERT_EQ(clean_load, load(ini));
        prepare(target, c.size, c.before);
        // Counted just before dispatch, so only this event's messages are compared.
        int messages = standin.messages();
        EXPECT_EQ("", dispatch(event(c.kind, 0, 18, c.value)));
        // c.exchanges counts this event's messages: 2 for a read of the current bytes followed by
        // a write, 1 for a write alone, 0 when the event writes nothing; either way there is at
        // most one write record.
        EXPECT_EQ(messages + c.exchanges, standin.messages());
        auto writes = standin.writes();
        if (c.exchanges > 0) {
            ASSERT_EQ(1u, writes.size());
            EXPECT_EQ(target, writes[0].offset);
            EXPECT_EQ((size_t)c.size, writes[0].data.size());
        } else {
            EXPECT_TRUE(writes.empty());
        }
        // The hex value of the actual bytes is streamed only when the check fails.
        EXPECT_EQ(c.after, standin.get_value(target, c.size))
            << std::hex << standin.get_value(target, c.size);
        EXPECT_EQ(0xEEu, standin.get_value(target + c.size, 1)) << "the byte after the offset";
        EXPECT_EQ(1, sim_link_state());
    }
}

TEST_F(Bridge, OnlySteppingPressingAndReleasingKindsDriveItems) {
    // PORT=2 puts the item on device 2; "0=5" and "1=9" are the values written into a 1-byte int
    // at 0BC0.
    ASSERT_EQ(clean_load,
              load("[DEVICE]\nPORT=2\n[KEY0018]\nmode=discrete_event\noffset=0BC0\nsize=1\ntype=int\n"
                   "0=5\n1=9\n"));
    for (int kind = 0; kind < 16; kind++) {
        SCOPED_TRACE(kind);
        prepare(target, 1, 0);
        int messages = standin.messages();
        dispatch(event(kind, 2, 18, 1));
        // Kinds 1 and 2 (step) and 8 (press) write 9, kind 4 (release) writes 5, and every other
        // kind from 0 to 15 leaves the prepared 0; a driving kind takes two messages, a read and a
        // write.
        uint64_t expected = kind == 1 || kind == 2 || kind == 8 ? 9 : kind == 4 ? 5 : 0;
        EXPECT_EQ(expected ? messages + 2 : messages, standin.messages());
        EXPECT_EQ(expected, standin.get_value(target, 1));
    }
    // Another board's control, or another control of the board, matches nothing.
    int messages = standin.messages();
    // Port 0 is not the item's device 2, and id 19 is not its id 18.
    dispatch(event(8, 0, 18));
    dispatch(event(8, 2, 19));
    EXPECT_EQ(messages, standin.messages());
}

TEST_F(Bridge, EveryMatchingItemActsInTableOrder) {
    ASSERT_EQ(clean_load, load("[KEY0018]\nmode=discrete_event\noffset=0BC1\nsize=1\n1=1\n"
                               "[KEY0019]\nmode=discrete_event\noffset=0BC2\nsize=1\n1=1\n"
                               "[KEY0018]\nmode=numeric_event\noffset=0BC0\nsize=1\n"
                               "[IND x]\nmode=numeric_polling\noffset=0BC3\nsize=1\n"));
    // Item 3 comes from the IND section; even with id 18 set after the load it writes nothing.
    config_items[3].id = 18; // a polled item never acts on events, whatever its id
    prepare(0x0BC0, 4, 0);
    dispatch(event(8, 0, 18, 7));
    auto writes = standin.writes();
    // Two writes in table order: the first KEY0018 item at 0BC1, then the numeric one at 0BC0;
    // KEY0019 has another id.
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ(0x0BC1u, writes[0].offset);
    EXPECT_EQ(0x0BC0u, writes[1].offset);
    // Read little-endian, 0BC0 holds the event value 7 and 0BC1 the 1 of "1=1", while 0BC2 and
    // 0BC3 stay 0, giving 0x0107.
    EXPECT_EQ(0x0107u, standin.get_value(0x0BC0, 4));
}

TEST_F(Bridge, AnUnknownModeEndsTheEventScanButNotThePollingNopEndsBoth) {
    for (const char *end : {"bogus", "nop"}) {
        SCOPED_TRACE(end);
        // The table is discrete 0BC0, IND a at 0BD0, the ending item, discrete 0BC1, IND b at
        // 0BD1; the load's text is not checked because "bogus" prints an error.
        load(std::string("[KEY0018]\nmode=discrete_event\noffset=0BC0\nsize=1\n1=1\n"
                         "[IND a]\nmode=numeric_polling\noffset=0BD0\nsize=1\n"
                         "[KEY0018]\nmode=") +
             end +
             "\n[KEY0018]\nmode=discrete_event\noffset=0BC1\nsize=1\n1=1\n"
             "[IND b]\nmode=numeric_polling\noffset=0BD1\nsize=1\n");
        ASSERT_EQ(std::string(end) == "nop" ? MODE_NOP : MODE_UNKNOWN, config_items[2].mode);
        prepare(0x0BC0, 2, 0);
        // Little-endian, 0BD0 holds 5 for IND a and 0BD1 holds 6 for IND b.
        standin.set_value(0x0BD0, 2, 0x0605);
        dispatch(event(8, 0, 18));
        // 0BC0 is 1 and 0BC1 still 0: the event scan stopped at item 2 for both kinds of ending
        // item.
        EXPECT_EQ(0x0001u, standin.get_value(0x0BC0, 2)) << "the item after the end is not reached";
        // out_values is indexed by the item's place in the table, so items 1 and 4 own slots 1 and
        // 4.
        out_values[1] = out_values[4] = untouched;
        poll();
        EXPECT_EQ(5, out_values[1]);
        // NOP ends the poll too, leaving slot 4 at its sentinel; the unknown mode is passed over
        // and IND b reads 6.
        EXPECT_EQ(std::string(end) == "nop" ? untouched : 6, out_values[4]);
    }
}

TEST_F(Bridge, PolledOffsetsBecomeOutputValues) {
    for (auto c : output_cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(clean_load, load(std::string("[IND x]\nmode=") + c.keys + "\noffset=0BC0\n"));
        prepare(target, c.size, c.bytes);
        // The sentinel shows whether the poll wrote slot 0 at all.
        out_values[0] = untouched;
        EXPECT_EQ("", poll());
        EXPECT_EQ(c.expected, out_values[0]);
        EXPECT_EQ(1, sim_link_state());
    }
}

TEST_F(Bridge, AllPolledOffsetsTravelInOneExchange) {
    ASSERT_EQ(clean_load, load("[KEY0018]\nmode=discrete_event\noffset=0BC0\nsize=1\n1=1\n"
                               "[IND a]\nmode=numeric_polling\noffset=0BD0\nsize=2\n"
                               "[IND b]\nmode=discrete_polling\noffset=0BD2\nsize=1\n"
                               "[IND c]\nmode=numeric_polling\noffset=0BD4\nsize=4\nfactor=3\n"
                               "[IND d]\nmode=discrete_polling\noffset=0BD8\nsize=1\nmask=2\n"));
    standin.set_value(0x0BD0, 2, 500);
    standin.set_value(0x0BD2, 1, 1);
    standin.set_value(0x0BD4, 4, 7);
    standin.set_value(0x0BD8, 1, 2);
    int messages = standin.messages();
    int queued = -1;
    EXPECT_EQ("", poll(&queued));
    // Four polled items are queued; the KEY item at slot 0 is not polled.
    EXPECT_EQ(4, queued);
    // All four reads travel in a single message.
    EXPECT_EQ(messages + 1, standin.messages());
    EXPECT_EQ(500, out_values[1]);
    EXPECT_EQ(1, out_values[2]);
    // Raw 7 times factor 3 gives 21.
    EXPECT_EQ(21, out_values[3]);
    // Raw byte 2 with mask 2 sets the discrete output to 1.
    EXPECT_EQ(1, out_values[4]);
    EXPECT_EQ(1.0f, config_items[1].factor) << "a factor 0 becomes 1.0 in the item";
    EXPECT_EQ(3.0f, config_items[3].factor);

    // Without polled items there is no exchange, and the link stays up.
    ASSERT_EQ(clean_load, load("[KEY0018]\nmode=discrete_event\noffset=0BC0\nsize=1\n1=1\n"));
    messages = standin.messages();
    EXPECT_EQ("", poll(&queued));
    EXPECT_EQ(0, queued);
    EXPECT_EQ(messages, standin.messages());
    EXPECT_EQ(1, sim_link_state());
}

TEST_F(Bridge, AFailedPollPrintsItsTextDropsTheLinkAndKeepsTheLastValues) {
    ASSERT_EQ(clean_load, load("[IND a]\nmode=numeric_polling\noffset=0BD0\nsize=2\n"
                               "[IND b]\nmode=discrete_polling\noffset=0BD2\nsize=1\n"
                               "[IND c]\nmode=numeric_polling\noffset=0BD4\nsize=4\n"));
    standin.set_value(0x0BD0, 2, 500);
    standin.set_value(0x0BD2, 1, 1);
    standin.set_value(0x0BD4, 4, 7);
    // This poll succeeds and sets slots 0 to 2 to 500, 1 and 7.
    poll();
    // New raw values that only a successful poll would carry into the slots.
    standin.set_value(0x0BD0, 2, 600);
    standin.set_value(0x0BD2, 1, 0);
    standin.set_value(0x0BD4, 4, 8);

    standin.set_behaviour(sim_standin::bad_reply, 0);
    int queued = -1;
    EXPECT_EQ("IPC request contains bad data\n", poll(&queued));
    // The three reads were still queued before the bad reply came.
    EXPECT_EQ(3, queued);
    EXPECT_EQ(0, sim_link_state());
    // The failed exchange leaves the slots at the values of the last good poll.
    EXPECT_EQ(500, out_values[0]);
    EXPECT_EQ(1, out_values[1]);
    EXPECT_EQ(7, out_values[2]);

    // The link down: one line per polled item, no exchange.
    fsuipc_close();
    sim_link_set();
    int messages = standin.messages();
    EXPECT_EQ(repeat("Call cannot execute, link not Open\n", 3), poll(&queued));
    EXPECT_EQ(0, queued);
    EXPECT_EQ(messages, standin.messages());
    EXPECT_EQ(0, sim_link_state());
    EXPECT_EQ(500, out_values[0]);
    EXPECT_EQ(1, out_values[1]);
    EXPECT_EQ(7, out_values[2]);
}

TEST_F(Bridge, PolledReadsBeyondTheRequestAreaFailOneByOneAndTheRestAreRead) {
    const int items = 1400;
    // Each read takes a record plus its 8 data bytes, and 4 bytes of the area are held back; fit
    // is how many whole reads the rest holds.
    const int fit = (FSUIPC_REQUEST_AREA - 4) / (int)(sizeof(fsuipc_read_record) + 8);
    ASSERT_LT(fit, items);
    for (int i = 0; i < items; i++) {
        // Items are set straight in the table, with no load.
        config_item &item = config_items[i];
        item.mode = MODE_NUMERIC_POLLING;
        item.type = TYPE_INT;
        item.size = 8;
        item.offset = 0x2000 + 8 * (uint32_t)i;
        // Item i holds i + 1, so slot k reads k + 1 when its read got through.
        standin.set_value(item.offset, 8, (uint64_t)i + 1);
    }
    int messages = standin.messages();
    int queued = -1;
    // One line for each of the items - fit reads that did not fit.
    EXPECT_EQ(repeat("Read or Write request cannot be added, memory for Process is full\n", items - fit),
              poll(&queued));
    EXPECT_EQ(fit, queued);
    // The reads that fit still travel in one exchange.
    EXPECT_EQ(messages + 1, standin.messages());
    // The queueing failures leave the link down although the exchange took place.
    EXPECT_EQ(0, sim_link_state());
    EXPECT_EQ(1, out_values[0]);
    EXPECT_EQ(fit, out_values[fit - 1]);
    EXPECT_EQ(0, out_values[fit]) << "never read: its raw bytes are still those of the load";
}

TEST_F(Bridge, AReadThatFailsIsNotWrittenBack) {
    ASSERT_EQ(clean_load,
              load("[KEY0018]\nmode=discrete_event\noffset=0BC0\nsize=1\nmask=4\n0=0\n1=1\n"
                   "[KEY0018]\nmode=toggle_event\noffset=0BC1\nsize=1\nmask=4\n0=0\n1=1\n"
                   "[KEY0018]\nmode=discrete_loop_event\noffset=0BC2\nsize=1\nmax=9\nincrement=1\n"));
    // Each of 0BC0, 0BC1 and 0BC2 holds 3, with bit value 4 clear, and 0BC3 gets the marker.
    prepare(0x0BC0, 3, 0x030303);
    standin.set_behaviour(sim_standin::bad_reply, 0);
    int messages = standin.messages();
    // Every item is still tried, each failing on its own read.
    EXPECT_EQ(repeat("IPC request contains bad data\n", 3), dispatch(event(1, 0, 18)));
    // Three messages, one read per item; no item gets as far as its write.
    EXPECT_EQ(messages + 3, standin.messages());
    EXPECT_TRUE(standin.writes().empty());
    EXPECT_EQ(0x030303u, standin.get_value(0x0BC0, 3));
    EXPECT_EQ(0, sim_link_state());
}

TEST_F(Bridge, AReadThatCannotBeQueuedIsNotWrittenBack) {
    ASSERT_EQ(clean_load, load("[KEY0018]\nmode=discrete_event\noffset=0BC0\nsize=1\nmask=4\n0=0\n1=1\n"));
    prepare(target, 1, 0x03);
    // Left in the queue: room for the item's write record, not for its read record.
    static uint8_t filler[FSUIPC_REQUEST_AREA];
    // With 4 bytes held back, the filler's record and bytes leave area - 4 - (record +
    // filler_size) = exactly one read record's size, too little for a read record with a data
    // byte.
    const uint32_t filler_size =
        FSUIPC_REQUEST_AREA - sizeof(fsuipc_read_record) - 4 - sizeof(fsuipc_read_record);
    int result = -1;
    ASSERT_EQ(1, fsuipc_read(0, filler_size, filler, &result));
    uint8_t byte;
    // Shows it: a 1-byte read of the target can no longer be queued.
    ASSERT_EQ(0, fsuipc_read(target, 1, &byte, &result));
    int messages = standin.messages();
    // The item's read fails to queue, so nothing is printed, nothing is sent and no write follows.
    EXPECT_EQ("", dispatch(event(8, 0, 18)));
    EXPECT_EQ(messages, standin.messages());
    // Sends what is queued; the empty write log shows the item queued no write behind the filler
    // read.
    ASSERT_EQ(1, fsuipc_process(&result));
    EXPECT_TRUE(standin.writes().empty());
    EXPECT_EQ(0x03u, standin.get_value(target, 1));
    EXPECT_EQ(1, sim_link_state());
}

TEST_F(Bridge, NumbersOutsideTheInt32RangeBecome0x80000000) {
    for (auto c : int32_range_cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.factor << " " << c.zoffset);
        // Zeroed for each case, so item 0 is the only live item.
        memset(config_items, 0, sizeof config_items);
        config_item &item = config_items[0];
        item.id = 18;
        item.mode = MODE_NUMERIC_EVENT;
        item.type = TYPE_INT;
        item.size = 4;
        item.offset = target;
        item.factor = c.factor;
        item.zoffset = c.zoffset;
        // Kind 1 is a step, driving the numeric item with the case's value.
        dispatch(event(1, 0, 18, c.value));
        EXPECT_EQ((uint32_t)c.written, standin.get_value(target, 4));

        item.mode = MODE_NUMERIC_POLLING;
        // The poll reads the same number back with the zero offset's sign turned.
        item.zoffset = -c.zoffset;
        // The case's value as it sits in 4 bytes, cut to 32 bits.
        standin.set_value(target, 4, (uint32_t)c.value);
        poll();
        EXPECT_EQ(c.polled, out_values[0]);
    }
}

// The device threads read the outputs and the items under the configuration lock while polls go on.
TEST_F(Bridge, PollsWriteOutputsOnlyUnderTheConfigurationLock) {
    ASSERT_EQ(clean_load, load("[IND a]\nmode=numeric_polling\noffset=0BD0\nsize=2\n"
                               "[IND b]\nmode=discrete_polling\noffset=0BD2\nsize=1\n"));
    std::atomic<bool> stop{false};
    std::atomic<long> seen{0};
    // The reader thread takes config_lock on every pass while it reads slots and item fields;
    // summing them into seen gives the reads a use. Under a thread checker, a poll writing outside
    // the lock shows as a race.
    std::thread reader([&] {
        while (!stop) {
            std::lock_guard<std::mutex> lock(config_lock);
            seen += out_values[0] + out_values[1] + config_items[0].mode + config_items[0].pos +
                    (long)config_items[0].factor;
        }
    });
    for (int i = 0; i < 200; i++) {
        standin.set_value(0x0BD0, 2, (uint64_t)i);
        poll();
        // Each poll's value is in slot 0 as soon as outputs_poll returns.
        EXPECT_EQ(i, out_values[0]);
    }
    // The thread is stopped and joined before TearDown zeroes the table it reads.
    stop = true;
    reader.join();
    EXPECT_EQ(1, sim_link_state());
}

} // namespace
