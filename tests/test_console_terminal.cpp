// The POSIX console backend on a real terminal: a pseudo-terminal stands in as standard input, and
// the test types into its far side as a user would.
#include "console.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Each test gets a fresh pseudo-terminal whose slave end replaces descriptor 0 before
// console_init, so the console sets itself up on it as on a real terminal; bytes written to the
// master end arrive as typed keys.
class TypedConsole : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, openpty(&master_, &slave_, nullptr, nullptr, nullptr));
        // The old standard input is kept so that TearDown can put it back for later tests.
        saved_stdin_ = dup(0);
        dup2(slave_, 0);
        ASSERT_NE(-1, console_init("test"));
    }
    void TearDown() override {
        // console_close comes first, while the pty is still descriptor 0.
        console_close();
        dup2(saved_stdin_, 0);
        close(saved_stdin_);
        close(slave_);
        close(master_);
    }
    void type(const std::string &keys) { ASSERT_EQ((ssize_t)keys.size(), write(master_, keys.data(), keys.size())); }
    // The first key that arrives within a second; the pty passes typed bytes on asynchronously.
    int next_key() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until) {
            // console_get_key does not block, so the loop polls every 2 ms; -1 after the deadline
            // means no key came.
            int key = console_get_key();
            if (key != -1) return key;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }
    // Waits up to a second until descriptor 0 is readable, so that a single following
    // console_get_key call sees the typed bytes; the poll result is not checked.
    void wait_for_input() {
        struct pollfd p = {0, POLLIN, 0};
        poll(&p, 1, 1000);
    }
    int master_ = -1, slave_ = -1, saved_stdin_ = -1;
};

// Keys come back as Windows console codes: DEL 0x7F becomes 8, and two-byte UTF-8 Cyrillic becomes
// its code page 1251 byte as a signed char, so 0xE4 gives -28.
TEST_F(TypedConsole, ReadsKeysAsTheWindowsConsoleGivesThem) {
    struct {
        const char *typed;
        int key;
    } cases[] = {
        {"l", 108},
        {"\x03", 3},      // Ctrl+C is a key, not a signal
        {"\r", 13},       // Enter
        {"\x7f", 8},      // Backspace
        {"\xd0\xb4", -28}, // Cyrillic small de: 0xE4 in code page 1251
        {"\xd0\x81", (int)(signed char)0xA8}, // capital IO
    };
    for (auto c : cases) {
        type(c.typed);
        EXPECT_EQ(c.key, next_key()) << "typed " << ::testing::PrintToString(c.typed);
    }
}

TEST_F(TypedConsole, KeysWithoutACharacterAreConsumedWholeAndGiveMinusOne) {
    // Each sequence, three to six bytes long, must be read in full by one call, so the following
    // "l" gives 108 and not a left-over byte of the sequence.
    for (const char *sequence : {"\033[C", "\033[2~", "\033OP", "\033[1;5D", "\033[15~"}) {
        type(std::string(sequence) + "l");
        wait_for_input();
        EXPECT_EQ(-1, console_get_key()) << ::testing::PrintToString(sequence);
        EXPECT_EQ(108, next_key()) << "after " << ::testing::PrintToString(sequence);
    }
}

TEST_F(TypedConsole, NoKeyGivesMinusOneAtOnce) {
    auto start = std::chrono::steady_clock::now();
    // Without the polling loop, an empty pty must give -1 within 50 ms, which shows that the read
    // does not wait.
    EXPECT_EQ(-1, console_get_key());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST_F(TypedConsole, ReadLineBackspaceStopsAtThePromptAndEnterReturnsTheTypedText) {
    // The last two of the four backspaces find nothing to delete and must leave the prompt alone;
    // "cd" and Enter then give length 2.
    type("ab\x7f\x7f\x7f\x7f"
         "cd\r");
    wait_for_input();
    char buffer[21];
    test_support::capture err(2);
    int n = console_read_line(buffer, 20, "Name: ");
    std::string shown = err.text();
    EXPECT_EQ(2, n);
    EXPECT_STREQ("cd", buffer);
    // The echo starts with the prompt and "ab", so the erased letters were shown first.
    EXPECT_EQ(0u, shown.find("Name: ab")) << shown;
}

TEST_F(TypedConsole, ReadLineIgnoresKeysBeyondMax) {
    type("abcdef\r");
    wait_for_input();
    char buffer[5];
    test_support::capture err(2);
    // With max 4, only two characters are kept; the rest of "abcdef" is ignored up to Enter.
    EXPECT_EQ(2, console_read_line(buffer, 4, "> "));
    EXPECT_STREQ("ab", buffer);
}

TEST(ConsoleInit, FailsWithoutStandardOutputOrInput) {
    // Each EXPECT_EXIT body runs in a child process, so closing descriptor 1 or 0 there leaves the
    // test process untouched; exit code 0 means console_init returned -1.
    EXPECT_EXIT(
        {
            close(1);
            _exit(console_init("t") == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            close(0);
            _exit(console_init("t") == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ConsolePrintOnATerminal, ShowsCyrillicAsUtf8) {
    test_support::capture err(2);
    console_print("%s", "\xcf\xf0\xe8\xe2\xe5\xf2 \xa8"); // "Privet" and capital IO in code page 1251
    // Each code page 1251 byte reaches the terminal as its two-byte UTF-8 form, and the space is
    // unchanged.
    EXPECT_EQ("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\x81", err.text());
}

} // namespace
