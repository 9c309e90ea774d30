// The hub log: stamp and message in the file, the message alone on the console, the debug switch,
// and the silence of an unwritable log.
#include "log.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using test_support::capture;
using test_support::read_text;
using test_support::scratch_dir;

namespace {
// Sets the global log_setting to the given text for one scope and empties it again on the way out,
// so the next test sees the empty setting, which writes nothing. The text must fit in log_setting.
struct debug_setting {
    explicit debug_setting(const char *value) { strcpy(log_setting, value); }
    ~debug_setting() { log_setting[0] = 0; }
};
} // namespace

// The console gets the formatted message plus a newline. The file gets the same line after a stamp
// of the form dd.dd.dddd-dd:dd:dd and a space.
TEST(LogLine, StampsTheFileLineAndPrintsTheMessageAlone) {
    scratch_dir dir;
    capture out(1);
    log_line("Link established to %s", "FSUIPC");
    EXPECT_EQ("Link established to FSUIPC\n", out.text());
    std::string file = read_text(LOG_FILE_NAME);
    EXPECT_TRUE(std::regex_match(file, std::regex(R"(\d\d\.\d\d\.\d{4}-\d\d:\d\d:\d\d Link established to FSUIPC\n)")))
        << file;
}

// Only the exact text ON turns debug output on: lower case, a trailing space, OFF and empty all
// stay silent. The message goes out with its own newlines and none added, and the file holds no
// stamp, since it must equal the message exactly.
TEST(LogDebug, WritesOnlyWhenTheSettingReadsOn) {
    struct {
        const char *setting;
        bool written;
    } cases[] = {{"ON", true}, {"", false}, {"OFF", false}, {"on", false}, {"ON ", false}};
    for (auto c : cases) {
        scratch_dir dir;
        debug_setting setting(c.setting);
        capture out(1);
        log_debug("Config errors:        %d\n\n", 2);
        std::string expected = c.written ? "Config errors:        2\n\n" : "";
        EXPECT_EQ(expected, out.text()) << "LOG = '" << c.setting << "'";
        EXPECT_EQ(expected, read_text(LOG_FILE_NAME)) << "LOG = '" << c.setting << "'";
    }
}

TEST(Log, AnUnwritableLogSilencesBothCalls) {
    scratch_dir dir;
    // Even with debug on, neither call reaches the console when the log file cannot be opened.
    std::filesystem::create_directory(LOG_FILE_NAME); // a directory cannot be opened for appending
    debug_setting setting("ON");
    capture out(1);
    log_line("lost");
    log_debug("lost too\n");
    EXPECT_EQ("", out.text());
}

// After log_delete the next log_line starts a new file that holds none of the earlier lines.
TEST(LogDelete, RemovesTheOldLogSoTheNextLineStartsIt) {
    scratch_dir dir;
    capture out(1);
    log_line("TARVIK 0.7.7.1.experimental");
    log_delete();
    EXPECT_FALSE(std::filesystem::exists(LOG_FILE_NAME));
    log_line("Config file loading");
    out.text();
    std::string file = read_text(LOG_FILE_NAME);
    EXPECT_EQ(std::string::npos, file.find("TARVIK"));
    EXPECT_NE(std::string::npos, file.find("Config file loading"));
}

// Eight threads of 50 lines make 400. Each console and file line must match the whole shape, so a
// line split by another thread's write fails the match or changes the count.
TEST(LogLine, LinesFromManyThreadsNeverInterleave) {
    scratch_dir dir;
    capture out(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; i++) log_line("thread %d line %d %s", t, i, "with some more text to write");
        });
    for (auto &th : threads) th.join();
    std::string console = out.text();
    std::regex line_shape(R"(thread \d line \d+ with some more text to write)");
    size_t lines = 0, start = 0;
    // Only text that ends in a newline is counted, so a count of 400 also shows that every line
    // was finished.
    for (size_t end; (end = console.find('\n', start)) != std::string::npos; start = end + 1, lines++)
        EXPECT_TRUE(std::regex_match(console.substr(start, end - start), line_shape)) << console.substr(start, end - start);
    EXPECT_EQ(400u, lines);
    std::string file = read_text(LOG_FILE_NAME);
    std::regex file_line(R"([\d.:-]+ thread \d line \d+ with some more text to write)");
    lines = 0;
    start = 0;
    for (size_t end; (end = file.find('\n', start)) != std::string::npos; start = end + 1, lines++)
        EXPECT_TRUE(std::regex_match(file.substr(start, end - start), file_line)) << file.substr(start, end - start);
    EXPECT_EQ(400u, lines);
}
