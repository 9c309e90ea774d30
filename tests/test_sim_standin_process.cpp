// The offset-interface client against the stand-in program in another process, served under both
// window classes, and driven through the program's command interface as tests and the demo do.
#include "fsuipc.h"
#include "sim_standin.h"
#include "sim_standin_process.h"
#include "sys.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class StandinProcess : public ::testing::TestWithParam<const char *> {
  protected:
    static void SetUpTestSuite() { sim_standin::isolate(); }
    void SetUp() override {
        std::string first;
        ASSERT_TRUE(standin.start(sim_standin_process::default_program(), {"--class", GetParam()}, &first))
            << sim_standin_process::default_program();
        ASSERT_EQ(std::string("ready ") + GetParam(), first);
    }
    void TearDown() override {
        fsuipc_close();
        standin.stop();
    }
    sim_standin_process standin;
};

TEST_P(StandinProcess, ServesReadsAndWritesAndShowsEveryWrite) {
    int result = -1;
    ASSERT_EQ(1, fsuipc_open(0, &result)) << fsuipc_error_text(result);
    // The program's own values, served without any set command.
    EXPECT_EQ(9, fsuipc_fs_version());
    EXPECT_EQ(0x49740005u, fsuipc_version());

    // -2 stored in 2 bytes reads back as 0xFFFE.
    ASSERT_EQ("ok", standin.ask("set 0x0BC0 2 -2"));
    // The hex bytes 17, 0B and 2C arrive as 23, 11 and 44.
    ASSERT_EQ("ok", standin.ask("setbytes 0x0238 170B2C"));
    // The "ok" answer carries a mark that is passed back below to list the writes made after it.
    std::string next = standin.ask("writes");
    ASSERT_EQ(0u, next.find("ok ")) << next;
    uint16_t word = 0;
    uint8_t clock[3] = {0, 0, 0};
    uint32_t written = 0x00ABCDEF;
    uint64_t before = sys_now_ms();
    ASSERT_EQ(1, fsuipc_read(0x0BC0, 2, &word, &result));
    ASSERT_EQ(1, fsuipc_read(0x0238, 3, clock, &result));
    ASSERT_EQ(1, fsuipc_write(0x0BC8, 4, &written, &result));
    ASSERT_EQ(1, fsuipc_process(&result)) << fsuipc_error_text(result);
    uint64_t after = sys_now_ms();
    EXPECT_EQ(0xFFFE, word);
    EXPECT_EQ(23, clock[0]);
    EXPECT_EQ(11, clock[1]);
    EXPECT_EQ(44, clock[2]);
    // 0x00ABCDEF is 11259375 and is stored low byte first: EF CD AB 00.
    EXPECT_EQ("ok 11259375", standin.ask("get 0x0BC8 4"));
    EXPECT_EQ("ok EFCDAB00", standin.ask("getbytes 0x0BC8 4"));

    // One line per write since the mark, then "ok" with the next sequence.
    std::vector<std::string> writes = standin.command("writes " + next.substr(3));
    ASSERT_EQ(2u, writes.size());
    uint64_t sequence = 0, time_ms = 0;
    char rest[64] = "";
    ASSERT_EQ(3,
              sscanf(writes[0].c_str(), "write %" SCNu64 " %" SCNu64 " %63[^\n]", &sequence, &time_ms, rest))
        << writes[0];
    EXPECT_STREQ("0x0BC8 4 EFCDAB00", rest);
    // The clock is the same one on both sides of the process boundary.
    EXPECT_LE(before, time_ms);
    EXPECT_GE(after, time_ms);
    // The closing line gives the sequence after the last write listed.
    EXPECT_EQ("ok " + std::to_string(sequence + 1), writes[1]);
}

TEST_P(StandinProcess, MisbehavesOnCommand) {
    int result = -1;
    ASSERT_EQ(1, fsuipc_open(0, &result)) << fsuipc_error_text(result);
    uint32_t value = 0x11111111;
    ASSERT_EQ("ok", standin.ask("mode badreply 0"));
    ASSERT_EQ(1, fsuipc_read(0x3304, 4, &value, &result));
    // The exchange fails with FSUIPC_ERR_DATA and the value keeps its old bytes.
    EXPECT_EQ(0, fsuipc_process(&result));
    EXPECT_EQ(FSUIPC_ERR_DATA, result);
    EXPECT_EQ(0x11111111u, value);

    ASSERT_EQ("ok", standin.ask("mode normal"));
    ASSERT_EQ("ok", standin.ask("corrupt 0 type 7"));
    ASSERT_EQ(1, fsuipc_read(0x3304, 4, &value, &result));
    // The corrupted exchange still reports success yet leaves the value unchanged.
    EXPECT_EQ(1, fsuipc_process(&result));
    EXPECT_EQ(0x11111111u, value);
    ASSERT_EQ("ok", standin.ask("corrupt off"));
    ASSERT_EQ(1, fsuipc_read(0x3304, 4, &value, &result));
    EXPECT_EQ(1, fsuipc_process(&result));
    EXPECT_EQ(0x49740005u, value);
    // The open and the three exchanges.
    EXPECT_EQ("ok 4", standin.ask("messages"));
}

TEST_P(StandinProcess, AWrongModuleVersionIsNamedByTheWindowFound) {
    ASSERT_EQ("ok", standin.ask("set 0x3304 4 0x19980004"));
    int result = -1;
    EXPECT_EQ(0, fsuipc_open(0, &result));
    // The same wrong version is reported as a version error, except under FS98MAIN where it counts
    // as already running.
    EXPECT_EQ(std::string(GetParam()) == "FS98MAIN" ? FSUIPC_ERR_RUNNING : FSUIPC_ERR_VERSION, result);
    // The failed open still made one exchange.
    EXPECT_EQ("ok 1", standin.ask("messages"));
}

TEST_P(StandinProcess, ASecondServerOfTheClassDoesNotStart) {
    sim_standin_process second;
    std::string first;
    second.start(sim_standin_process::default_program(), {"--class", GetParam()}, &first);
    // The second program refuses the class the first serves, and the first has exchanged no
    // messages.
    EXPECT_EQ(std::string("error cannot serve ") + GetParam(), first);
    EXPECT_EQ("ok 0", standin.ask("messages"));
}

// Every TEST_P runs once under each of the two classes.
INSTANTIATE_TEST_SUITE_P(WindowClasses, StandinProcess, ::testing::Values("UIPCMAIN", "FS98MAIN"));

} // namespace
