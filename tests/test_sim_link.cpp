// The simulator link: what opening logs, the two-call reconnection, single reads and writes that drop
// the link flag.
#include "fsuipc.h"
#include "log.h"
#include "sim_link.h"
#include "sim_standin.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using test_support::capture;
using test_support::read_text;
using test_support::scratch_dir;

namespace {

class SimLink : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { sim_standin::isolate(); }
    void TearDown() override {
        fsuipc_close();
        sim_link_clear();
    }
    // The console lines of one sim_link_open against the stand-in, and its result in *opened.
    std::string open_and_capture(int *opened) {
        // The capture holds the console output of just this one open.
        capture out(1);
        *opened = sim_link_open();
        return out.text();
    }
    // The stand-in serving and the link up, as the main loop leaves it after connecting.
    void link_up() {
        ASSERT_TRUE(standin.start());
        int opened = 0;
        open_and_capture(&opened);
        ASSERT_EQ(1, opened);
        // Opening does not raise the flag, so it is set here as the main loop does after a
        // successful open.
        sim_link_set();
    }
    scratch_dir dir;
    sim_standin standin;
};

TEST_F(SimLink, OpenLogsClockSimulatorAndVersion) {
    ASSERT_TRUE(standin.start());
    int opened = 0;
    std::string console = open_and_capture(&opened);
    EXPECT_EQ(1, opened);
    const char *expected = "Request for time ok: FS clock = 10:20:30\n"
                           "Sim is P3D,   FSUIPC Version = 4.974e\n"
                           "Link established to FSUIPC\n";
    EXPECT_EQ(expected, console);
    std::string log = read_text(LOG_FILE_NAME);
    // The log line is found with a leading blank, so it carries text before the message.
    EXPECT_NE(std::string::npos, log.find(" Sim is P3D,   FSUIPC Version = 4.974e\n")) << log;
    // Opening does not set the flag: the main loop does.
    EXPECT_EQ(0, sim_link_state());
}

// Only the version words change: as the table shows, low values 1, 5 and 8 name FS98, Fly! and
// FSX, 9 and 0xA name P3D, others Unknown FS; 0x49740005 reads 4.974 with build letter e,
// 0x39990002 gives 3.999b.
TEST_F(SimLink, NamesTheSimulatorAndSpellsTheVersion) {
    struct {
        uint32_t fs_version, fsuipc_version;
        const char *line;
    } cases[] = {
        {0xFADE0001, 0x49740005, "Sim is FS98,   FSUIPC Version = 4.974e"},
        {0xFADE0005, 0x49740005, "Sim is Fly!,   FSUIPC Version = 4.974e"},
        {0xFADE0008, 0x39990002, "Sim is FSX,   FSUIPC Version = 3.999b"},
        {0xFADE000A, 0x50140001, "Sim is P3D,   FSUIPC Version = 5.014a"},
        {0xFADE000B, 0x49740005, "Sim is Unknown FS,   FSUIPC Version = 4.974e"},
        {0xFADE0000, 0x49740005, "Sim is Unknown FS,   FSUIPC Version = 4.974e"},
        // No build letter: the text ends in a blank.
        {0xFADE0009, 0x49740000, "Sim is P3D,   FSUIPC Version = 4.974 "},
    };
    ASSERT_TRUE(standin.start());
    for (auto c : cases) {
        standin.set_value(0x3304, 4, c.fsuipc_version);
        standin.set_value(0x3308, 4, c.fs_version);
        int opened = 0;
        std::string console = open_and_capture(&opened);
        EXPECT_EQ(1, opened) << c.line;
        EXPECT_NE(std::string::npos, console.find(std::string("\n") + c.line + "\n")) << console;
        // Closed each round: an open on a still-open client fails, as
        // ADroppedLinkTakesTwoOpensToComeBack shows.
        fsuipc_close();
    }
}

TEST_F(SimLink, AClockTakenAsSignedBytes) {
    ASSERT_TRUE(standin.start());
    uint8_t clock[3] = {23, 59, 0xFF};
    standin.set_bytes(0x0238, clock, 3);
    int opened = 0;
    std::string console = open_and_capture(&opened);
    // The seconds byte 0xFF comes out as -1, so the clock bytes are read as signed.
    EXPECT_EQ(0u, console.find("Request for time ok: FS clock = 23:59:-1\n")) << console;
}

TEST_F(SimLink, AFailedOpenSetsTheTitleAndClosesTheClient) {
    // Starts at 1 to show the failure writes 0.
    int opened = 1;
    std::string console = open_and_capture(&opened);
    EXPECT_EQ(0, opened);
    // The result code is neither printed nor logged.
    EXPECT_EQ("", console);
    EXPECT_STREQ("TARVIK rev.0.7.7.1.experimental    Failed to open link to FSUIPC", SIM_LINK_FAILED_TITLE);
    uint8_t byte;
    int result = -1;
    // The client is closed after the failure: a read is refused with FSUIPC_ERR_NOTOPEN.
    EXPECT_EQ(0, fsuipc_read(0, 1, &byte, &result));
    EXPECT_EQ(FSUIPC_ERR_NOTOPEN, result);
}

// Open, open, open gives 1, 0, 1: the middle attempt finds the client still open, fails and closes
// it, and the third starts afresh.
TEST_F(SimLink, ADroppedLinkTakesTwoOpensToComeBack) {
    ASSERT_TRUE(standin.start());
    int opened = 0;
    open_and_capture(&opened);
    ASSERT_EQ(1, opened);
    open_and_capture(&opened);
    EXPECT_EQ(0, opened); // the client was still open: this attempt closes it
    open_and_capture(&opened);
    EXPECT_EQ(1, opened);
}

TEST_F(SimLink, SingleReadsAndWritesRunTheirOwnExchange) {
    ASSERT_NO_FATAL_FAILURE(link_up());
    standin.set_value(0x0BC0, 2, 0x4321);
    int messages = standin.messages();
    uint16_t value = 0;
    uint32_t written = 0x01020304;
    {
        capture out(1);
        EXPECT_EQ(1, sim_read_now(0x0BC0, 2, &value));
        EXPECT_EQ(1, sim_write_now(0x0BC4, 4, &written));
        EXPECT_EQ("", out.text());
    }
    EXPECT_EQ(0x4321, value);
    EXPECT_EQ(0x01020304u, standin.get_value(0x0BC4, 4));
    // One exchange each: the read and the write each run their own.
    EXPECT_EQ(messages + 2, standin.messages());
    EXPECT_EQ(1, sim_link_state());

    // A request that cannot even be queued passes silently and leaves the flag alone.
    static uint8_t huge[FSUIPC_REQUEST_AREA];
    {
        capture out(1);
        // A request as large as the whole request area cannot be queued: both calls give 1, print
        // nothing, send no message and keep the flag.
        EXPECT_EQ(1, sim_read_now(0, FSUIPC_REQUEST_AREA, huge));
        EXPECT_EQ(1, sim_write_now(0, FSUIPC_REQUEST_AREA, huge));
        EXPECT_EQ("", out.text());
    }
    EXPECT_EQ(1, sim_link_state());
    EXPECT_EQ(messages + 2, standin.messages());

    // A failed exchange prints its text and drops the flag.
    standin.set_behaviour(sim_standin::bad_reply, 0);
    {
        capture out(1);
        EXPECT_EQ(0, sim_read_now(0x0BC0, 2, &value));
        EXPECT_EQ("IPC request contains bad data\n", out.text());
    }
    EXPECT_EQ(0, sim_link_state());
    // Raised again so the write's failure can be seen dropping it too.
    sim_link_set();
    {
        capture out(1);
        EXPECT_EQ(0, sim_write_now(0x0BC4, 4, &written));
        EXPECT_EQ("IPC request contains bad data\n", out.text());
    }
    EXPECT_EQ(0, sim_link_state());
}

// The read that tells its caller whether the destination holds the offset's bytes.
TEST_F(SimLink, FetchTellsDataFailureAndNotQueuedApart) {
    // Three results: 1 when the data arrived, -1 when nothing was sent, 0 when the exchange
    // failed.
    ASSERT_NO_FATAL_FAILURE(link_up());
    standin.set_value(0x0BC0, 2, 0x4321);
    uint16_t value = 0;
    static uint8_t huge[FSUIPC_REQUEST_AREA];
    {
        capture out(1);
        EXPECT_EQ(1, sim_read_fetch(0x0BC0, 2, &value));
        EXPECT_EQ(0x4321, value);
        // Set to 7 to show that neither the unqueued request nor the failed exchange writes the
        // destination.
        value = 7;
        EXPECT_EQ(-1, sim_read_fetch(0, FSUIPC_REQUEST_AREA, huge));
        EXPECT_EQ("", out.text());
    }
    EXPECT_EQ(1, sim_link_state());
    standin.set_behaviour(sim_standin::bad_reply, 0);
    {
        capture out(1);
        EXPECT_EQ(0, sim_read_fetch(0x0BC0, 2, &value));
        EXPECT_EQ("IPC request contains bad data\n", out.text());
    }
    EXPECT_EQ(7, value);
    EXPECT_EQ(0, sim_link_state());
    fsuipc_close();
    // With the client closed the fetch gives -1 silently and leaves the raised flag alone.
    sim_link_set();
    {
        capture out(1);
        EXPECT_EQ(-1, sim_read_fetch(0x0BC0, 2, &value));
        EXPECT_EQ("", out.text());
    }
    EXPECT_EQ(1, sim_link_state());
}

// No fixture here: the client is closed, so both requests pass, print nothing and leave the value
// and the flag as they were.
TEST(SimLinkClosed, SingleRequestsOnAClosedClientPassSilently) {
    sim_link_set();
    uint32_t value = 7;
    capture out(1);
    EXPECT_EQ(1, sim_read_now(0x3304, 4, &value));
    EXPECT_EQ(1, sim_write_now(0x3304, 4, &value));
    EXPECT_EQ("", out.text());
    EXPECT_EQ(1, sim_link_state());
    EXPECT_EQ(7u, value);
    sim_link_clear();
    EXPECT_EQ(0, sim_link_state());
}

} // namespace
