// The offset-interface client against the simulator stand-in in this process: the version exchange,
// round trips, the request-area limit, the result codes, and a module that answers with a broken
// block, which must not make the client write outside its own buffers.
#include "fsuipc.h"
#include "ipc.h"
#include "sim_standin.h"
#include "sys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

class Fsuipc : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { sim_standin::isolate(); }
    void SetUp() override { ASSERT_TRUE(standin.start()); }
    void TearDown() override {
        fsuipc_close();
        standin.stop();
    }
    void open() {
        // Starts at -1 so a result the open never wrote is not taken for success; a failed open
        // prints the text of its code.
        int result = -1;
        ASSERT_EQ(1, fsuipc_open(0, &result)) << fsuipc_error_text(result);
    }
    sim_standin standin;
};

TEST_F(Fsuipc, OpenExchangesVersionsOnceAndAnnouncesTheClient) {
    open();
    EXPECT_EQ(9, fsuipc_fs_version()); // low half only
    EXPECT_EQ(sim_standin::default_fsuipc_version, fsuipc_version());
    // The whole open costs one message: the single version exchange.
    EXPECT_EQ(1, standin.messages());
    std::vector<sim_standin::write_entry> writes = standin.writes();
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(0x330Au, writes[0].offset);
    // The announcement is 2002 as a little-endian 16-bit value, low byte first.
    EXPECT_EQ((std::vector<uint8_t>{0xD2, 0x07}), writes[0].data); // 2002

    // The block is named after this process and a counter that grows with every open.
    unsigned counter = 0;
    char expected_prefix[64];
    // The process id goes into the name in upper-case hex, followed by the hex counter parsed
    // below.
    snprintf(expected_prefix, sizeof expected_prefix, "FsasmLib:IPC:%X:", ipc_process_id());
    std::string name = standin.last_mapping();
    ASSERT_EQ(0u, name.find(expected_prefix)) << name;
    ASSERT_EQ(1, sscanf(name.c_str() + strlen(expected_prefix), "%X", &counter)) << name;
    fsuipc_close();
    open();
    char next[96];
    // The reopen must use the next counter value, which shows the counter grows with each open and
    // is not reset by a close.
    snprintf(next, sizeof next, "%s%X", expected_prefix, counter + 1);
    EXPECT_EQ(next, standin.last_mapping());
}

TEST_F(Fsuipc, OpeningAnOpenClientGivesCode1AndLeavesItOpen) {
    open();
    int result = -1;
    // The second open fails with FSUIPC_ERR_OPEN, but the read after it shows the first link still
    // works.
    EXPECT_EQ(0, fsuipc_open(0, &result));
    EXPECT_EQ(FSUIPC_ERR_OPEN, result);
    uint32_t version = 0;
    ASSERT_EQ(1, fsuipc_read(0x3304, 4, &version, &result));
    EXPECT_EQ(1, fsuipc_process(&result)) << fsuipc_error_text(result);
    EXPECT_EQ(sim_standin::default_fsuipc_version, version);
}

TEST_F(Fsuipc, ReadsAndWritesRoundTripInOneExchange) {
    open();
    standin.set_value(0x0BC0, 2, 0x1234);
    standin.set_value(0x0560, 8, 0x0102030405060708ull);
    // Recorded writes and the message count are reset here, so only the exchange below is
    // measured.
    standin.clear_writes();
    int messages = standin.messages();

    uint16_t word = 0;
    uint8_t clock[3] = {0, 0, 0};
    uint64_t wide = 0;
    uint32_t written = 0xCAFEF00D;
    int result = -1;
    uint64_t before = sys_now_ms();
    // The four requests are only queued; nothing reaches the module until fsuipc_process sends
    // them together.
    ASSERT_EQ(1, fsuipc_read(0x0BC0, 2, &word, &result));
    ASSERT_EQ(1, fsuipc_write(0x66C0, 4, &written, &result));
    ASSERT_EQ(1, fsuipc_read(0x0238, 3, clock, &result));
    ASSERT_EQ(1, fsuipc_read(0x0560, 8, &wide, &result));
    ASSERT_EQ(1, fsuipc_process(&result)) << fsuipc_error_text(result);
    uint64_t after = sys_now_ms();

    // One message carries all four requests, the write included.
    EXPECT_EQ(messages + 1, standin.messages());
    EXPECT_EQ(0x1234, word);
    EXPECT_EQ(10, clock[0]);
    EXPECT_EQ(20, clock[1]);
    EXPECT_EQ(30, clock[2]);
    EXPECT_EQ(0x0102030405060708ull, wide);
    EXPECT_EQ(0xCAFEF00Du, standin.get_value(0x66C0, 4));
    std::vector<sim_standin::write_entry> writes = standin.writes();
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(0x66C0u, writes[0].offset);
    // The write reaches the module as the four bytes of 0xCAFEF00D, low byte first.
    EXPECT_EQ((std::vector<uint8_t>{0x0D, 0xF0, 0xFE, 0xCA}), writes[0].data);
    // The module's time stamp of the write must fall between the times taken before and after the
    // exchange.
    EXPECT_LE(before, writes[0].time_ms);
    EXPECT_GE(after, writes[0].time_ms);

    // Every exchange empties the queue.
    EXPECT_EQ(0, fsuipc_process(&result));
    EXPECT_EQ(FSUIPC_ERR_NODATA, result);
}

TEST_F(Fsuipc, ACallOnAClosedClientGivesCode9) {
    int result = -1;
    uint32_t value = 0;
    EXPECT_EQ(0, fsuipc_read(0x3304, 4, &value, &result));
    EXPECT_EQ(FSUIPC_ERR_NOTOPEN, result);
    result = -1;
    EXPECT_EQ(0, fsuipc_write(0x3304, 4, &value, &result));
    EXPECT_EQ(FSUIPC_ERR_NOTOPEN, result);
    result = -1;
    EXPECT_EQ(0, fsuipc_process(&result));
    EXPECT_EQ(FSUIPC_ERR_NOTOPEN, result);
    EXPECT_STREQ("Call cannot execute, link not Open", fsuipc_error_text(result));
}

TEST_F(Fsuipc, ProcessingNothingGivesCode10AndSendsNoMessage) {
    open();
    int messages = standin.messages();
    int result = -1;
    // An empty queue gives FSUIPC_ERR_NODATA before any message is sent, as the unchanged count
    // proves.
    EXPECT_EQ(0, fsuipc_process(&result));
    EXPECT_EQ(FSUIPC_ERR_NODATA, result);
    EXPECT_EQ(messages, standin.messages());
}

TEST_F(Fsuipc, TheRequestAreaEndsAtExactly0x7F00Bytes) {
    open();
    static uint8_t big[FSUIPC_REQUEST_AREA];
    // With a 0x7F00-byte area, a single read fits with up to 0x7F00 - 20 = 32492 data bytes; 32493
    // fails.
    const uint32_t fits = FSUIPC_REQUEST_AREA - 16 - 4; // header and end mark
    int result = -1;
    EXPECT_EQ(0, fsuipc_read(0, fits + 1, big, &result));
    EXPECT_EQ(FSUIPC_ERR_SIZE, result);
    // A write is measured with a 12-byte header, so 0x7F00 - 16 + 1 = 32497 bytes is one byte too
    // many.
    EXPECT_EQ(0, fsuipc_write(0, FSUIPC_REQUEST_AREA - 12 - 4 + 1, big, &result));
    EXPECT_EQ(FSUIPC_ERR_SIZE, result);
    // A size so large that the sum would wrap round in 32 bits.
    EXPECT_EQ(0, fsuipc_read(0, 0xFFFFFFF0u, big, &result));
    EXPECT_EQ(FSUIPC_ERR_SIZE, result);
    EXPECT_STREQ("Read or Write request cannot be added, memory for Process is full",
                 fsuipc_error_text(result));

    ASSERT_EQ(1, fsuipc_read(0, fits, big, &result));
    uint8_t one = 0;
    // After the full-size read, even a zero-length read fails, since its header alone no longer
    // fits.
    EXPECT_EQ(0, fsuipc_read(0x0238, 0, &one, &result)); // even an empty read has no room now
    EXPECT_EQ(FSUIPC_ERR_SIZE, result);
    // The failed requests left the queue as it was.
    ASSERT_EQ(1, fsuipc_process(&result)) << fsuipc_error_text(result);
    // The big read starts at offset 0, so its buffer holds 0x0238 and 0x3304 too; these bytes show
    // the one queued read came back whole.
    EXPECT_EQ(10, big[0x0238]);
    EXPECT_EQ(0x05, big[0x3304]);
}

TEST_F(Fsuipc, AReplyOtherThan1GivesCode13AndCopiesNothing) {
    open();
    // Replies of 0, 2 and -1 must all count as failure, not just 0.
    for (intptr_t reply : {(intptr_t)0, (intptr_t)2, (intptr_t)-1}) {
        standin.set_behaviour(sim_standin::bad_reply, reply);
        // Preset so any copy into the buffer would show.
        uint32_t version = 0x11111111;
        int result = -1;
        ASSERT_EQ(1, fsuipc_read(0x3304, 4, &version, &result));
        EXPECT_EQ(0, fsuipc_process(&result));
        EXPECT_EQ(FSUIPC_ERR_DATA, result) << "reply " << reply;
        EXPECT_EQ(0x11111111u, version) << "reply " << reply;
    }
    // A failed exchange does not close the client.
    standin.set_behaviour(sim_standin::normal);
    uint32_t version = 0;
    int result = -1;
    ASSERT_EQ(1, fsuipc_read(0x3304, 4, &version, &result));
    EXPECT_EQ(1, fsuipc_process(&result));
    EXPECT_EQ(sim_standin::default_fsuipc_version, version);
}

// The module rewrites record headers after carrying them out. Whatever it writes, read data goes
// only to the buffers the client queued (never to the address in the block), in their own sizes,
// and the walk ends at a foreign type or where a record would leave the block.
TEST_F(Fsuipc, ABrokenAnswerChangesNothingOutsideTheClientsBuffers) {
    // The 0xAA filler around and between the two targets shows any byte written outside them.
    struct guarded {
        uint8_t before[16];
        uint32_t first;
        uint8_t between[16];
        uint32_t second;
        uint8_t after[16];
    };
    // Each case names the record (0 and 1 are the two reads, 2 the end mark), the header byte
    // offset to overwrite (0 type, 8 size, 12 destination), the value, and which reads must still
    // arrive.
    struct {
        const char *what;
        int record, field;
        uint32_t value;
        bool first_copied, second_copied;
    } cases[] = {
        {"destination moved to another buffer", 0, 12, 0, true, true},
        {"size made huge", 0, 8, 0xFFFFFFF0u, true, false},
        {"size reaching the block's end", 0, 8, FSUIPC_BLOCK_SIZE - 16, true, false},
        {"size of the last record beyond the block", 1, 8, 0x10000, true, true},
        {"size moving the walk into a record", 0, 8, 8, true, false},
        {"foreign type ends the walk", 1, 0, 7, true, false},
        {"read turned into a write", 0, 0, FSUIPC_RECORD_WRITE, false, false},
        {"end mark turned into a read", 2, 0, FSUIPC_RECORD_READ, true, true},
    };
    open();
    // Static, so its address stays the same for the whole test; its 0x55 filler must survive every
    // case.
    static uint8_t victim[64];
    for (auto c : cases) {
        guarded g;
        memset(&g, 0xAA, sizeof g);
        memset(victim, 0x55, sizeof victim);
        // The other buffer's address as the module would see it in the record.
        uint32_t value = c.field == 12 ? (uint32_t)(uintptr_t)victim : c.value;
        standin.corrupt(c.record, c.field, value);
        int result = -1;
        ASSERT_EQ(1, fsuipc_read(0x3304, 4, &g.first, &result));
        ASSERT_EQ(1, fsuipc_read(0x3308, 4, &g.second, &result));
        EXPECT_EQ(1, fsuipc_process(&result)) << c.what << ": " << fsuipc_error_text(result);
        // Corruption is switched off before the checks, so neither the next case nor the final
        // exchange is corrupted.
        standin.corrupt(-1, 0, 0);

        EXPECT_EQ(c.first_copied ? sim_standin::default_fsuipc_version : 0xAAAAAAAAu, g.first) << c.what;
        EXPECT_EQ(c.second_copied ? sim_standin::default_fs_version : 0xAAAAAAAAu, g.second) << c.what;
        for (uint8_t b : g.before)
            EXPECT_EQ(0xAA, b) << c.what;
        for (uint8_t b : g.between)
            EXPECT_EQ(0xAA, b) << c.what;
        for (uint8_t b : g.after)
            EXPECT_EQ(0xAA, b) << c.what;
        for (uint8_t b : victim)
            EXPECT_EQ(0x55, b) << c.what;
    }
    // The next exchange on the same block works as ever.
    uint32_t version = 0;
    int result = -1;
    ASSERT_EQ(1, fsuipc_read(0x3304, 4, &version, &result));
    EXPECT_EQ(1, fsuipc_process(&result));
    EXPECT_EQ(sim_standin::default_fsuipc_version, version);
}

TEST_F(Fsuipc, ReadsBeforeAForeignRecordAreHandledAndNoneAfterIt) {
    open();
    uint8_t a = 0, b = 0, c = 0;
    standin.set_value(0x100, 1, 11);
    standin.set_value(0x101, 1, 22);
    standin.set_value(0x102, 1, 33);
    // Record 1, the second read, gets the type 0x99, which no client record uses.
    standin.corrupt(1, 0, 0x99);
    int result = -1;
    ASSERT_EQ(1, fsuipc_read(0x100, 1, &a, &result));
    ASSERT_EQ(1, fsuipc_read(0x101, 1, &b, &result));
    ASSERT_EQ(1, fsuipc_read(0x102, 1, &c, &result));
    EXPECT_EQ(1, fsuipc_process(&result));
    // The first read is copied; the walk stops at record 1, so b and c keep their zeros although
    // the module holds 22 and 33.
    EXPECT_EQ(11, a);
    EXPECT_EQ(0, b);
    EXPECT_EQ(0, c);
}

TEST_F(Fsuipc, OpenChecksTheVersionsAndTheRequestedSimulator) {
    struct {
        const char *what;
        const char *window_class;
        uint32_t fsuipc_version, fs_version, requested;
        int code;
        int messages; // version exchanges made: more only while a version reads 0
    } cases[] = {
        {"module too old", "UIPCMAIN", 0x19980004, 0xFADE0009, 0, FSUIPC_ERR_VERSION, 1},
        {"no versions at all", "UIPCMAIN", 0, 0, 0, FSUIPC_ERR_VERSION, 5},
        {"not the module's mark", "UIPCMAIN", 0x49740005, 0xBEEF0009, 0, FSUIPC_ERR_VERSION, 1},
        {"no simulator behind WideClient", "FS98MAIN", 0, 0, 0, FSUIPC_ERR_RUNNING, 5},
        {"another simulator", "UIPCMAIN", 0x49740005, 0xFADE0009, 8, FSUIPC_ERR_WRONGFS, 1},
        {"the requested simulator", "FS98MAIN", 0x49740005, 0xFADE0008, 8, FSUIPC_OK, 1},
        {"just new enough", "UIPCMAIN", 0x19980005, 0xFADE0001, 0, FSUIPC_OK, 1},
    };
    standin.stop();
    for (auto c : cases) {
        sim_standin module(c.window_class);
        module.set_value(0x3304, 4, c.fsuipc_version);
        module.set_value(0x3308, 4, c.fs_version);
        ASSERT_TRUE(module.start()) << c.what;
        int result = -1;
        EXPECT_EQ(c.code == FSUIPC_OK, fsuipc_open(c.requested, &result)) << c.what;
        EXPECT_EQ(c.code, result) << c.what;
        EXPECT_EQ(c.messages, module.messages()) << c.what;
        // Only the first attempt announces the client.
        EXPECT_EQ(1u, module.writes().size()) << c.what;
        // A failed open leaves the client closed.
        uint8_t byte;
        // Queueing a read succeeds only on an open client, so this shows whether the open left the
        // client open.
        EXPECT_EQ(c.code == FSUIPC_OK, fsuipc_read(0, 1, &byte, &result)) << c.what;
        fsuipc_close();
    }
}

TEST_F(Fsuipc, NoModuleGivesCode2) {
    standin.stop();
    int result = -1;
    // With no module running, the open fails with FSUIPC_ERR_NOFS.
    EXPECT_EQ(0, fsuipc_open(0, &result));
    EXPECT_EQ(FSUIPC_ERR_NOFS, result);
    EXPECT_STREQ("Cannot link to FSUIPC or WideClient", fsuipc_error_text(result));
}

TEST_F(Fsuipc, AModuleThatWentAwayGivesCode12AndKeepsTheClientOpen) {
    open();
    standin.stop();
    uint32_t version = 0x11111111;
    int result = -1;
    ASSERT_EQ(1, fsuipc_read(0x3304, 4, &version, &result));
    // The module is gone, so the send fails with FSUIPC_ERR_SENDMSG and the buffer keeps its
    // preset value.
    EXPECT_EQ(0, fsuipc_process(&result));
    EXPECT_EQ(FSUIPC_ERR_SENDMSG, result);
    EXPECT_EQ(0x11111111u, version);
    result = -1;
    // The client is still open after the failure, so a new open is refused with FSUIPC_ERR_OPEN.
    EXPECT_EQ(0, fsuipc_open(0, &result));
    EXPECT_EQ(FSUIPC_ERR_OPEN, result);
}

// Nine attempts of two seconds each: about 19 seconds.
TEST_F(Fsuipc, AModuleThatNeverAnswersGivesCode11) {
    open();
    standin.set_behaviour(sim_standin::no_reply);
    // Counted after the open, so only the exchange that gets no answer is measured.
    int messages = standin.messages();
    uint32_t version = 0x11111111;
    int result = -1;
    ASSERT_EQ(1, fsuipc_read(0x3304, 4, &version, &result));
    EXPECT_EQ(0, fsuipc_process(&result));
    EXPECT_EQ(FSUIPC_ERR_TIMEOUT, result);
    EXPECT_EQ(0x11111111u, version);
#ifdef _WIN32
    // A hung window takes no more messages; the retries wait in its queue.
    EXPECT_LT(messages, standin.messages());
#else
    EXPECT_EQ(messages + 9, standin.messages());
#endif
}

TEST(FsuipcErrorText, GivesTheTextOfEveryCode) {
    EXPECT_STREQ("Okay", fsuipc_error_text(0));
    EXPECT_STREQ("IPC timed out all retries", fsuipc_error_text(11));
    EXPECT_STREQ("IPC sendmessage failed all retries", fsuipc_error_text(12));
    EXPECT_STREQ("Maybe running on WideClient, but FS not running on Server, or wrong FSUIPC",
                 fsuipc_error_text(14));
    // 16 and -1 lie outside the known codes and give an empty text.
    EXPECT_STREQ("", fsuipc_error_text(16));
    EXPECT_STREQ("", fsuipc_error_text(-1));
}

} // namespace
