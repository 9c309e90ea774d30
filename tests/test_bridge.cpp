// The offset bridge against the simulator stand-in in this process: what each mode writes for an
// event, which events drive nothing, where the scans end, what the polled offsets turn into, the one
// exchange of a poll and its failures, and that a read which brought nothing is never written back.
#include "bridge.h"
#include "config.h"
#include "fsuipc.h"
#include "sim_link.h"
#include "sim_standin.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

using test_support::capture;
using test_support::scratch_dir;
using test_support::write_file;

namespace {

const uint32_t target = 0x0BC0;  // the offset of the item under test
const int32_t untouched = 12345; // an output value no poll computes in these tests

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
        capture out(1);
        ASSERT_EQ(1, sim_link_open());
        sim_link_set();
    }
    void TearDown() override {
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
        standin.set_value(offset, (uint32_t)(size > 0 ? size : 1), size > 0 ? value : 0);
        standin.set_value(offset + (uint32_t)size, 1, 0xEE);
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
        int n = outputs_poll();
        if (queued) *queued = n;
        return out.text();
    }

    scratch_dir dir;
    sim_standin standin;
};

const char *clean_load = "Config file loading\nConfig loaded with no errors\n";

std::string repeat(const std::string &line, int n) {
    std::string text;
    for (int i = 0; i < n; i++)
        text += line;
    return text;
}

TEST_F(Bridge, EachModeWritesWhatItsRulesGive) {
    struct {
        const char *what;
        const char *keys; // of a [KEY0018] item at offset 0BC0, after its MODE key
        int size;
        uint64_t before;
        int kind;
        int32_t value;
        int exchanges; // 0 none, 1 a write alone, 2 a read and a write
        uint64_t after;
    } cases[] = {
        // DISCRETE_EVENT and TOGGLE_EVENT
        {"mask 4, press on 0x03", "discrete_event\nsize=1\ntype=int\nmask=4\n0=0\n1=1", 1, 0x03, 8, 0, 2,
         0x07},
        {"mask 4, release on 0x03", "discrete_event\nsize=1\ntype=int\nmask=4\n0=0\n1=1", 1, 0x03, 4, 0, 2,
         0x03},
        {"mask 4, release on 0x07", "discrete_event\nsize=1\ntype=int\nmask=4\n0=0\n1=1", 1, 0x07, 4, 0, 2,
         0x03},
        {"2-byte int without mask, press", "discrete_event\nsize=2\ntype=int\n1=1", 2, 0xABCD, 8, 0, 2, 1},
        {"2-byte int without mask, release", "discrete_event\nsize=2\ntype=int\n1=1", 2, 0xABCD, 4, 0, 2, 0},
        {"value cut to the size", "discrete_event\nsize=1\ntype=int\n1=511", 1, 0, 8, 0, 2, 0xFF},
        {"size 8 without mask clears the upper bytes", "discrete_event\nsize=8\ntype=int\n1=1", 8,
         0x1122334455667788, 8, 0, 2, 1},
        {"size 8 with mask keeps them", "discrete_event\nsize=8\ntype=int\nmask=536870912\n1=1", 8,
         0x1122334455667788, 8, 0, 2, 0x1122334475667788},
        {"toggle, mask 4, press", "toggle_event\nsize=1\ntype=int\nmask=4\n0=0\n1=1", 1, 0x03, 8, 0, 2, 0x07},
        {"uint acts as int", "discrete_event\nsize=1\ntype=uint\nmask=4\n0=0\n1=1", 1, 0x03, 8, 0, 2, 0x07},
        {"float, press", "discrete_event\nsize=4\ntype=float\nmask=4\n0=-1\n1=2.5", 4, 0, 8, 0, 2,
         0x40200000},
        {"float, release", "discrete_event\nsize=4\ntype=float\n0=-1\n1=2.5", 4, 0, 4, 0, 2, 0xBF800000},
        {"string: nothing to compute", "discrete_event\nsize=4\ntype=string", 4, 0x31323334, 8, 0, 0,
         0x31323334},

        // DISCRETE_LOOP_EVENT and DISCRETE_LIMIT_EVENT
        {"loop 3 -> 0", "discrete_loop_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=1", 1, 3, 1, 0, 2, 0},
        {"loop 0 -> 3", "discrete_loop_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=-1", 1, 0, 2, 0, 2,
         3},
        {"loop 1 -> 2", "discrete_loop_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=1", 1, 1, 1, 0, 2, 2},
        {"loop ignores a press", "discrete_loop_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=1", 1, 1, 8,
         0, 0, 1},
        {"loop ignores a release", "discrete_loop_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=1", 1, 1,
         4, 0, 0, 1},
        {"limit stays at max", "discrete_limit_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=1", 1, 3, 1,
         0, 2, 3},
        {"limit stays at min", "discrete_limit_event\nsize=1\ntype=int\nmin=0\nmax=3\nincrement=-1", 1, 0, 1,
         0, 2, 0},
        {"bcd 0x0199 -> 0x0200",
         "discrete_loop_event\nsize=2\ntype=uint\nencoding=bcd\nmin=0\nmax=9999\nincrement=1", 2, 0x0199, 1,
         0, 2, 0x0200},
        {"bcd 0x9999 loops to 0",
         "discrete_loop_event\nsize=2\ntype=uint\nencoding=bcd\nmin=0\nmax=9999\nincrement=1", 2, 0x9999, 1,
         0, 2, 0},
        {"bcd digits carry no sign",
         "discrete_loop_event\nsize=1\ntype=int\nencoding=bcd\nmin=0\nmax=99\nincrement=1", 1, 0x85, 1, 0, 2,
         0x86},
        {"1-byte int is signed", "discrete_loop_event\nsize=1\ntype=int\nmin=-5\nmax=5\nincrement=-1", 1,
         0xFB, 1, 0, 2, 5},
        {"1-byte uint is not", "discrete_limit_event\nsize=1\ntype=uint\nmin=0\nmax=255\nincrement=1", 1,
         0xFB, 1, 0, 2, 0xFC},
        {"2-byte int is signed", "discrete_limit_event\nsize=2\ntype=int\nmin=-100\nmax=100\nincrement=1", 2,
         0xFFFE, 1, 0, 2, 0xFFFF},
        {"limit at the int32 maximum",
         "discrete_limit_event\nsize=4\ntype=int\nmin=-2147483648\nmax=2147483647\nincrement=2147483647", 4,
         0x7FFFFFFF, 1, 0, 2, 0x7FFFFFFF},
        {"loop past the int32 maximum",
         "discrete_loop_event\nsize=4\ntype=int\nmin=-2147483648\nmax=2147483647\nincrement=1", 4, 0x7FFFFFFF,
         1, 0, 2, 0x80000000},
        {"loop below the int32 minimum",
         "discrete_loop_event\nsize=4\ntype=int\nmin=-2147483648\nmax=2147483647\nincrement=-2147483648", 4,
         0x80000000, 1, 0, 2, 0x7FFFFFFF},
        {"size 3: the fourth byte is not the offset's",
         "discrete_loop_event\nsize=3\ntype=int\nmin=0\nmax=16777215\nincrement=1", 3, 0xFFFFFF, 1, 0, 2, 0},
        {"float loop past max", "discrete_loop_event\nsize=4\ntype=float\nmin=0\nmax=1\nincrement=0.5", 4,
         0x3F800000, 1, 0, 2, 0},
        {"float loop below min", "discrete_loop_event\nsize=4\ntype=float\nmin=0\nmax=1\nincrement=-0.5", 4,
         0, 1, 0, 2, 0x3F800000},
        {"float limit at max", "discrete_limit_event\nsize=4\ntype=float\nmin=0\nmax=1\nincrement=0.5", 4,
         0x3F800000, 1, 0, 2, 0x3F800000},
        {"float limit 0.5 up", "discrete_limit_event\nsize=4\ntype=float\nmin=0\nmax=1\nincrement=0.5", 4, 0,
         2, 0, 2, 0x3F000000},
        {"string loop: nothing to compute",
         "discrete_loop_event\nsize=2\ntype=string\nmin=0\nmax=3\nincrement=1", 2, 0x3132, 1, 0, 0, 0x3132},

        // NUMERIC_EVENT
        {"numeric 300, factor 2, zero offset 100",
         "numeric_event\nsize=2\ntype=int\nfactor=2\nzero_offset=100", 2, 0xFFFF, 1, 300, 1, 100},
        {"numeric with factor 0", "numeric_event\nsize=2\ntype=int\nzero_offset=100", 2, 0xFFFF, 1, 300, 1,
         200},
        {"numeric truncates toward zero", "numeric_event\nsize=4\ntype=int\nfactor=2", 4, 0, 1, -7, 1,
         0xFFFFFFFD},
        {"numeric cut to one byte", "numeric_event\nsize=1\ntype=uint", 1, 0, 1, 300, 1, 0x2C},
        {"numeric out of range", "numeric_event\nsize=4\ntype=int\nfactor=1e-30", 4, 0, 1, 300, 1,
         0x80000000},
        {"numeric out of range, 2 bytes", "numeric_event\nsize=2\ntype=int\nfactor=1e-30", 2, 0xFFFF, 1, 300,
         1, 0},
        {"numeric size 8: upper bytes 0", "numeric_event\nsize=8\ntype=int", 8, 0x1122334455667788, 1, -1, 1,
         0xFFFFFFFF},
        {"numeric float", "numeric_event\nsize=4\ntype=float\nfactor=2\nzero_offset=100", 4, 0, 1, 300, 1,
         0x42C80000},
        {"numeric on every dispatched kind", "numeric_event\nsize=2\ntype=int", 2, 0, 4, 7, 1, 7},
        {"numeric string: nothing to compute", "numeric_event\nsize=2\ntype=string", 2, 0x3132, 1, 300, 0,
         0x3132},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        std::string ini = std::string("[KEY0018]\nmode=") + c.keys + "\noffset=0BC0\n";
        ASSERT_EQ(clean_load, load(ini));
        prepare(target, c.size, c.before);
        int messages = standin.messages();
        EXPECT_EQ("", dispatch(event(c.kind, 0, 18, c.value)));
        EXPECT_EQ(messages + c.exchanges, standin.messages());
        auto writes = standin.writes();
        if (c.exchanges > 0) {
            ASSERT_EQ(1u, writes.size());
            EXPECT_EQ(target, writes[0].offset);
            EXPECT_EQ((size_t)c.size, writes[0].data.size());
        } else {
            EXPECT_TRUE(writes.empty());
        }
        EXPECT_EQ(c.after, standin.get_value(target, c.size))
            << std::hex << standin.get_value(target, c.size);
        EXPECT_EQ(0xEEu, standin.get_value(target + c.size, 1)) << "the byte after the offset";
        EXPECT_EQ(1, sim_link_state());
    }
}

TEST_F(Bridge, OnlySteppingPressingAndReleasingKindsDriveItems) {
    ASSERT_EQ(clean_load,
              load("[DEVICE]\nPORT=2\n[KEY0018]\nmode=discrete_event\noffset=0BC0\nsize=1\ntype=int\n"
                   "0=5\n1=9\n"));
    for (int kind = 0; kind < 16; kind++) {
        SCOPED_TRACE(kind);
        prepare(target, 1, 0);
        int messages = standin.messages();
        dispatch(event(kind, 2, 18, 1));
        uint64_t expected = kind == 1 || kind == 2 || kind == 8 ? 9 : kind == 4 ? 5 : 0;
        EXPECT_EQ(expected ? messages + 2 : messages, standin.messages());
        EXPECT_EQ(expected, standin.get_value(target, 1));
    }
    // Another board's control, or another control of the board, matches nothing.
    int messages = standin.messages();
    dispatch(event(8, 0, 18));
    dispatch(event(8, 2, 19));
    EXPECT_EQ(messages, standin.messages());
}

TEST_F(Bridge, EveryMatchingItemActsInTableOrder) {
    ASSERT_EQ(clean_load, load("[KEY0018]\nmode=discrete_event\noffset=0BC1\nsize=1\n1=1\n"
                               "[KEY0019]\nmode=discrete_event\noffset=0BC2\nsize=1\n1=1\n"
                               "[KEY0018]\nmode=numeric_event\noffset=0BC0\nsize=1\n"
                               "[IND x]\nmode=numeric_polling\noffset=0BC3\nsize=1\n"));
    config_items[3].id = 18; // a polled item never acts on events, whatever its id
    prepare(0x0BC0, 4, 0);
    dispatch(event(8, 0, 18, 7));
    auto writes = standin.writes();
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ(0x0BC1u, writes[0].offset);
    EXPECT_EQ(0x0BC0u, writes[1].offset);
    EXPECT_EQ(0x0107u, standin.get_value(0x0BC0, 4));
}

TEST_F(Bridge, AnUnknownModeEndsTheEventScanButNotThePollingNopEndsBoth) {
    for (const char *end : {"bogus", "nop"}) {
        SCOPED_TRACE(end);
        load(std::string("[KEY0018]\nmode=discrete_event\noffset=0BC0\nsize=1\n1=1\n"
                         "[IND a]\nmode=numeric_polling\noffset=0BD0\nsize=1\n"
                         "[KEY0018]\nmode=") +
             end +
             "\n[KEY0018]\nmode=discrete_event\noffset=0BC1\nsize=1\n1=1\n"
             "[IND b]\nmode=numeric_polling\noffset=0BD1\nsize=1\n");
        ASSERT_EQ(std::string(end) == "nop" ? MODE_NOP : MODE_UNKNOWN, config_items[2].mode);
        prepare(0x0BC0, 2, 0);
        standin.set_value(0x0BD0, 2, 0x0605);
        dispatch(event(8, 0, 18));
        EXPECT_EQ(0x0001u, standin.get_value(0x0BC0, 2)) << "the item after the end is not reached";
        out_values[1] = out_values[4] = untouched;
        poll();
        EXPECT_EQ(5, out_values[1]);
        EXPECT_EQ(std::string(end) == "nop" ? untouched : 6, out_values[4]);
    }
}

TEST_F(Bridge, PolledOffsetsBecomeOutputValues) {
    struct {
        const char *what;
        const char *keys; // of an [IND] item at offset 0BC0, after its MODE key
        int size;
        uint64_t bytes;
        int32_t expected;
    } cases[] = {
        {"int, size 2, 0xFFFF", "numeric_polling\nsize=2\ntype=int\nfactor=1", 2, 0xFFFF, -1},
        {"uint, size 2, 0xFFFF", "numeric_polling\nsize=2\ntype=uint", 2, 0xFFFF, 65535},
        {"int, size 1, 0x80", "numeric_polling\nsize=1\ntype=int", 1, 0x80, -128},
        {"uint, size 1, 0x80", "numeric_polling\nsize=1\ntype=uint", 1, 0x80, 128},
        {"int, size 3", "numeric_polling\nsize=3\ntype=int", 3, 0xFFFFFF, 16777215},
        {"int, size 4", "numeric_polling\nsize=4\ntype=int", 4, 0xFFFFFFFF, -1},
        {"uint, size 4, still signed", "numeric_polling\nsize=4\ntype=uint", 4, 0xFFFFFFFF, -1},
        {"int, size 8: the low four bytes", "numeric_polling\nsize=8\ntype=int", 8, 0x1122334400000007, 7},
        {"factor 0.01 as a float, 100 gives 0", "numeric_polling\nsize=2\ntype=int\nfactor=0.01", 2, 100, 0},
        {"factor 2, zero offset 100", "numeric_polling\nsize=2\ntype=int\nfactor=2\nzero_offset=100", 2, 300,
         700},
        {"truncated toward zero", "numeric_polling\nsize=1\ntype=int\nfactor=0.5", 1, 0xF9, -3},
        {"float", "numeric_polling\nsize=4\ntype=float", 4, 0x414C0000, 12},                     // 12.75
        {"negative float", "numeric_polling\nsize=4\ntype=float", 4, 0xC14C0000, -12},           // -12.75
        {"float out of range", "numeric_polling\nsize=4\ntype=float", 4, 0x4F32D05E, INT32_MIN}, // 3e9
        {"float NaN", "numeric_polling\nsize=4\ntype=float", 4, 0x7FC00000, INT32_MIN},
        {"string: its last byte is cut", "numeric_polling\nsize=8\ntype=string", 8, 0x3837363534333231,
         1234567},
        {"string with a fraction", "numeric_polling\nsize=6\ntype=string\nfactor=2", 6, 0x78352E38392D, -197},
        {"string without a number", "numeric_polling\nsize=4\ntype=string", 4, 0x00636261, 0},
        {"mask 0x10 on 0x12", "discrete_polling\nsize=1\ntype=int\nmask=16", 1, 0x12, 1},
        {"mask 0x10 on 0x02", "discrete_polling\nsize=1\ntype=int\nmask=16", 1, 0x02, 0},
        {"mask with bit 31", "discrete_polling\nsize=4\ntype=int\nmask=2147483648", 4, 0x80000000, 1},
        {"no mask, 0", "discrete_polling\nsize=2\ntype=int", 2, 0, 0},
        {"no mask, high byte", "discrete_polling\nsize=2\ntype=int", 2, 0x0100, 1},
        {"uint acts as int", "discrete_polling\nsize=1\ntype=uint\nmask=16", 1, 0x12, 1},
        {"float is always 0", "discrete_polling\nsize=4\ntype=float", 4, 0x3F800000, 0},
        {"string is always 0", "discrete_polling\nsize=2\ntype=string", 2, 0x0031, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(clean_load, load(std::string("[IND x]\nmode=") + c.keys + "\noffset=0BC0\n"));
        prepare(target, c.size, c.bytes);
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
    EXPECT_EQ(4, queued);
    EXPECT_EQ(messages + 1, standin.messages());
    EXPECT_EQ(500, out_values[1]);
    EXPECT_EQ(1, out_values[2]);
    EXPECT_EQ(21, out_values[3]);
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
    poll();
    standin.set_value(0x0BD0, 2, 600);
    standin.set_value(0x0BD2, 1, 0);
    standin.set_value(0x0BD4, 4, 8);

    standin.set_behaviour(sim_standin::bad_reply, 0);
    int queued = -1;
    EXPECT_EQ("IPC request contains bad data\n", poll(&queued));
    EXPECT_EQ(3, queued);
    EXPECT_EQ(0, sim_link_state());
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
    const int fit = (FSUIPC_REQUEST_AREA - 4) / (int)(sizeof(fsuipc_read_record) + 8);
    ASSERT_LT(fit, items);
    for (int i = 0; i < items; i++) {
        config_item &item = config_items[i];
        item.mode = MODE_NUMERIC_POLLING;
        item.type = TYPE_INT;
        item.size = 8;
        item.offset = 0x2000 + 8 * (uint32_t)i;
        standin.set_value(item.offset, 8, (uint64_t)i + 1);
    }
    int messages = standin.messages();
    int queued = -1;
    EXPECT_EQ(repeat("Read or Write request cannot be added, memory for Process is full\n", items - fit),
              poll(&queued));
    EXPECT_EQ(fit, queued);
    EXPECT_EQ(messages + 1, standin.messages());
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
    prepare(0x0BC0, 3, 0x030303);
    standin.set_behaviour(sim_standin::bad_reply, 0);
    int messages = standin.messages();
    // Every item is still tried, each failing on its own read.
    EXPECT_EQ(repeat("IPC request contains bad data\n", 3), dispatch(event(1, 0, 18)));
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
    const uint32_t filler_size =
        FSUIPC_REQUEST_AREA - sizeof(fsuipc_read_record) - 4 - sizeof(fsuipc_read_record);
    int result = -1;
    ASSERT_EQ(1, fsuipc_read(0, filler_size, filler, &result));
    uint8_t byte;
    ASSERT_EQ(0, fsuipc_read(target, 1, &byte, &result));
    int messages = standin.messages();
    EXPECT_EQ("", dispatch(event(8, 0, 18)));
    EXPECT_EQ(messages, standin.messages());
    ASSERT_EQ(1, fsuipc_process(&result));
    EXPECT_TRUE(standin.writes().empty());
    EXPECT_EQ(0x03u, standin.get_value(target, 1));
    EXPECT_EQ(1, sim_link_state());
}

TEST_F(Bridge, NumbersOutsideTheInt32RangeBecome0x80000000) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        int32_t value;
        float factor, zoffset;
        int32_t written; // (value - zoffset) / factor
        int32_t polled;  // value * factor - zoffset
    } cases[] = {
        {INT32_MAX, 1, 0, INT32_MAX, INT32_MAX},
        {INT32_MIN, 2, 0, -1073741824, INT32_MIN},
        {INT32_MIN, -1, 0, INT32_MIN, INT32_MIN}, // 2^31
        {0, 1, -3e9f, INT32_MIN, INT32_MIN},
        {0, 1, 2147483520.0f, -2147483520, -2147483520},
        {-129, 1, 2147483520.0f, INT32_MIN, INT32_MIN}, // just below -2^31
        {300, 1e-30f, 0, INT32_MIN, 0},
        {300, 1, nan, INT32_MIN, INT32_MIN},
        {300, nan, 0, INT32_MIN, INT32_MIN},
        {300, 1, -inf, INT32_MIN, INT32_MIN},
        {300, inf, 0, 0, INT32_MIN},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.factor << " " << c.zoffset);
        memset(config_items, 0, sizeof config_items);
        config_item &item = config_items[0];
        item.id = 18;
        item.mode = MODE_NUMERIC_EVENT;
        item.type = TYPE_INT;
        item.size = 4;
        item.offset = target;
        item.factor = c.factor;
        item.zoffset = c.zoffset;
        dispatch(event(1, 0, 18, c.value));
        EXPECT_EQ((uint32_t)c.written, standin.get_value(target, 4));

        item.mode = MODE_NUMERIC_POLLING;
        item.zoffset = -c.zoffset;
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
        EXPECT_EQ(i, out_values[0]);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(1, sim_link_state());
}

} // namespace
