// The ini reader on its own: what each kind of line hands the handler, and which line it reports as
// the first error.
#include "ini.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using test_support::scratch_dir;
using test_support::write_file;

namespace {

struct call {
    int line;
    std::string section, name, value;
    bool operator==(const call &o) const {
        return line == o.line && section == o.section && name == o.name && value == o.value;
    }
};

std::ostream &operator<<(std::ostream &out, const call &c) {
    return out << "{" << c.line << ", [" << c.section << "] '" << c.name << "' = '" << c.value << "'}";
}

struct recorder {
    std::vector<call> calls;
    std::string refuse_name; // the handler refuses lines with this name
};

int record(int line, void *user, char *section, char *name, char *value) {
    auto *r = (recorder *)user;
    r->calls.push_back({line, section, name, value});
    return r->refuse_name != name;
}

struct read_result {
    int result;
    std::vector<call> calls;
};

read_result read(const std::string &text, const std::string &refuse = "") {
    recorder r;
    r.refuse_name = refuse;
    int result = ini_read_text(text.c_str(), record, &r);
    return {result, r.calls};
}

} // namespace

TEST(IniRead, HandsEachKindOfLineToTheHandler) {
    struct {
        const char *text;
        std::vector<call> calls;
    } cases[] = {
        {"[Key0018]\nmode = discrete_event\n", {{2, "Key0018", "mode", "discrete_event"}}},
        {"\xEF\xBB\xBF[KEY1]\nsize=2\n", {{2, "KEY1", "size", "2"}}},
        {"; comment\n# comment\n\n   \n[A]\nk=v\n", {{6, "A", "k", "v"}}},
        {"[ KEY5 ] trailing text\nk = v\n", {{2, " KEY5 ", "k", "v"}}},
        {"[A]\nname : value\n", {{2, "A", "name", "value"}}},
        {"[A]\na:b = c\n", {{2, "A", "a:b", "c"}}},
        {"[A]\noffset = 0BC0 ; gear\n", {{2, "A", "offset", "0BC0"}}},
        {"[A]\noffset = 0BC0;gear\n", {{2, "A", "offset", "0BC0;gear"}}},
        {"[A]\nx = ; note\n", {{2, "A", "x", "; note"}}},
        {"[A]\nx = a # b\n", {{2, "A", "x", "a # b"}}},
        {"[A]\n\tk = v\n", {{2, "A", "k", "v"}}}, // no key before it: an indented line is a key line
        {"[A]\nk =\n", {{2, "A", "k", ""}}},
        {"[A]\r\nk = v \t\r\n", {{2, "A", "k", "v"}}},
        // An indented line after a key is one more value of that key, comments and brackets included.
        {"[A]\nmode = nop\n  toggle_event ; x\n\n  [B]\nk=v\n",
         {{2, "A", "mode", "nop"},
          {3, "A", "mode", "toggle_event ; x"},
          {5, "A", "mode", "[B]"},
          {6, "A", "k", "v"}}},
        // A section line ends the continuation.
        {"[A]\nk=v\n[B]\n  j = w\n", {{2, "A", "k", "v"}, {4, "B", "j", "w"}}},
        // A comment line does not end it.
        {"[A]\nk=v\n;c\n  more\n", {{2, "A", "k", "v"}, {4, "A", "k", "more"}}},
        // The last line needs no line end.
        {"[A]\nk=v", {{2, "A", "k", "v"}}},
    };
    for (auto &c : cases) {
        read_result r = read(c.text);
        EXPECT_EQ(0, r.result) << ::testing::PrintToString(c.text);
        EXPECT_EQ(c.calls, r.calls) << ::testing::PrintToString(c.text);
    }
}

TEST(IniRead, ReportsTheFirstMalformedOrRefusedLineAndReadsOn) {
    struct {
        const char *text;
        const char *refuse;
        int result;
        size_t calls;
    } cases[] = {
        {"[A]\nno delimiter\nk=v\n", "", 2, 1},
        {"[A\nk=v\n", "", 1, 1},
        {"[A ; ]\nk=v\n", "", 1, 1},  // the "]" lies in an inline comment
        {"[A]\nk ; = v\n", "", 2, 0}, // so does the "="
        {"[A]\nk=v\nbad=1\nworse\n", "bad", 3, 2},
        {"[A]\nbad=1\n  more\n", "bad", 2, 2}, // a refused continuation counts too
    };
    for (auto &c : cases) {
        read_result r = read(c.text, c.refuse);
        EXPECT_EQ(c.result, r.result) << ::testing::PrintToString(c.text);
        EXPECT_EQ(c.calls, r.calls.size()) << ::testing::PrintToString(c.text);
    }
}

TEST(IniRead, ALongLineIsReadInPiecesOf199Characters) {
    std::string value(250, 'x');
    read_result r = read("[A]\nk=" + value + "\nj=1\n");
    // "k=" and 197 x, then the other 53 x (no delimiter: an error line), then line 4.
    ASSERT_EQ(2u, r.calls.size());
    EXPECT_EQ(std::string(197, 'x'), r.calls[0].value);
    EXPECT_EQ(3, r.result);
    EXPECT_EQ((call{4, "A", "j", "1"}), r.calls[1]);
}

TEST(IniRead, KeepsThe49FirstCharactersOfSectionAndKeyNames) {
    std::string long_name(60, 'S');
    read_result r = read("[" + long_name + "]\n" + long_name + " = v\n  w\n");
    ASSERT_EQ(2u, r.calls.size());
    EXPECT_EQ(std::string(49, 'S'), r.calls[0].section);
    EXPECT_EQ(long_name, r.calls[0].name); // the line's own name is handed over whole
    EXPECT_EQ(std::string(49, 'S'), r.calls[1].name);
}

TEST(IniRead, FileAndStreamGiveWhatTheTextGives) {
    scratch_dir dir;
    const char *text = "\xEF\xBB\xBF[KEY1]\r\nmode = nop\r\n  discrete_event\r\nbroken\r\n";
    write_file("a.ini", text);
    recorder from_file;
    EXPECT_EQ(4, ini_read_file("a.ini", record, &from_file));
    read_result from_text = read(text);
    EXPECT_EQ(4, from_text.result);
    EXPECT_EQ(from_text.calls, from_file.calls);
    EXPECT_EQ(-1, ini_read_file("missing.ini", record, &from_file));
}
