// The ini reader on its own: what each kind of line hands the handler, and which line it reports as
// the first error.
#include "ini.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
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

struct fault {
    int line;
    int kind;
    std::string text;
    bool operator==(const fault &o) const { return line == o.line && kind == o.kind && text == o.text; }
};

std::ostream &operator<<(std::ostream &out, const fault &f) {
    return out << "{" << f.line << ", fault " << f.kind << " '" << f.text << "'}";
}

struct recorder {
    std::vector<call> calls;
    std::vector<fault> faults;
    std::string refuse_name; // the handler refuses lines with this name
};

int record(int line, void *user, char *section, char *name, char *value) {
    auto *r = (recorder *)user;
    r->calls.push_back({line, section, name, value});
    return r->refuse_name != name;
}

void record_fault(int line, void *user, int kind, const char *text) {
    ((recorder *)user)->faults.push_back({line, kind, text});
}

struct read_result {
    int result;
    std::vector<call> calls;
    std::vector<fault> faults;
};

read_result read(const std::string &text, const std::string &refuse = "") {
    recorder r;
    r.refuse_name = refuse;
    int result = ini_read_text(text.c_str(), record, &r, record_fault);
    return {result, r.calls, r.faults};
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

TEST(IniRead, ReportsEachFaultLineAndTheFirstErrorLineAndReadsOn) {
    struct {
        const char *text;
        const char *refuse;
        int result;
        size_t calls;
        std::vector<fault> faults;
    } cases[] = {
        {"[A]\nSIZE 2\nk=v\n", "", 2, 1, {{2, INI_NO_DELIMITER, "SIZE 2"}}},
        {"[A]\n  SIZE 2\n", "", 2, 0, {{2, INI_NO_DELIMITER, "SIZE 2"}}}, // no key before it to continue
        {"[IND GEAR\nk=v\n", "", 1, 1, {{1, INI_NO_BRACKET, "[IND GEAR"}}},
        {"[A ; ]\nk=v\n", "", 1, 1, {{1, INI_NO_BRACKET, "[A ; ]"}}},     // the "]" lies in an inline comment
        {"[A]\nk ; = v\n", "", 2, 0, {{2, INI_NO_DELIMITER, "k ; = v"}}}, // so does the "="
        {"[A]\nk=v\nbad=1\nworse\n[B\n",
         "bad",
         3,
         2,
         {{4, INI_NO_DELIMITER, "worse"}, {5, INI_NO_BRACKET, "[B"}}},
        {"[A]\nbad=1\n  more\n", "bad", 2, 2, {}}, // a refused continuation counts too
    };
    for (auto &c : cases) {
        read_result r = read(c.text, c.refuse);
        EXPECT_EQ(c.result, r.result) << ::testing::PrintToString(c.text);
        EXPECT_EQ(c.calls, r.calls.size()) << ::testing::PrintToString(c.text);
        EXPECT_EQ(c.faults, r.faults) << ::testing::PrintToString(c.text);
    }
    // Without a fault handler the lines still count as error lines.
    recorder r;
    EXPECT_EQ(2, ini_read_text("[A]\nSIZE 2\n", record, &r, nullptr));
}

// A line is one line however long: a long comment is skipped whole, any other line that does not fit
// is a fault line, and the lines after it keep their numbers.
TEST(IniRead, ALongLineIsOneLine) {
    std::string fits = "k=" + std::string(197, 'x'); // 199 characters
    std::string over = "k=" + std::string(198, 'x');
    struct {
        std::string text;
        int result;
        std::vector<call> calls;
        std::vector<fault> faults;
    } cases[] = {
        {"[A]\n;" + std::string(198, '-') + "1 = 0\nj=1\n", 0, {{3, "A", "j", "1"}}, {}},
        {"[A]\n   #" + std::string(400, '#') + "\nj=1\n", 0, {{3, "A", "j", "1"}}, {}},
        {"[A]\n" + fits + "\nj=1\n", 0, {{2, "A", "k", std::string(197, 'x')}, {3, "A", "j", "1"}}, {}},
        // Blanks and a carriage return past the limit are only the line's end.
        {"[A]\n" + fits + std::string(50, ' ') + "\r\nj=1\n",
         0,
         {{2, "A", "k", std::string(197, 'x')}, {3, "A", "j", "1"}},
         {}},
        {"[A]\n" + std::string(300, ' ') + "\nj=1\n", 0, {{3, "A", "j", "1"}}, {}},
        {"[A]\n" + over + "\nj=1\n", 2, {{3, "A", "j", "1"}}, {{2, INI_TOO_LONG, fits}}},
        {"[A]\nk=1\n  " + over + "\nj=1\n",
         3,
         {{2, "A", "k", "1"}, {4, "A", "j", "1"}},
         {{3, INI_TOO_LONG, "k=" + std::string(195, 'x')}}},
        {"[" + std::string(250, 'S') + "]\nj=1\n",
         1,
         {{2, "", "j", "1"}},
         {{1, INI_TOO_LONG, "[" + std::string(198, 'S')}}},
        {"[A]\n" + over, 2, {}, {{2, INI_TOO_LONG, fits}}}, // the last line needs no line end
    };
    for (auto &c : cases) {
        read_result r = read(c.text);
        EXPECT_EQ(c.result, r.result) << c.text;
        EXPECT_EQ(c.calls, r.calls) << c.text;
        EXPECT_EQ(c.faults, r.faults) << c.text;
    }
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
    std::string text = "\xEF\xBB\xBF[KEY1]\r\nmode = nop\r\n  discrete_event\r\nbroken\r\n;" +
                       std::string(300, 'c') + "\r\n" + std::string(300, 'k') + "\r\nlast = 1";
    write_file("a.ini", text);
    recorder from_file;
    EXPECT_EQ(4, ini_read_file("a.ini", record, &from_file, record_fault));
    read_result from_text = read(text);
    EXPECT_EQ(4, from_text.result);
    EXPECT_EQ(from_text.calls, from_file.calls);
    EXPECT_EQ(from_text.faults, from_file.faults);
    ASSERT_EQ(2u, from_file.faults.size());
    EXPECT_EQ(6, from_file.faults[1].line);
    EXPECT_EQ((call{7, "KEY1", "last", "1"}), from_file.calls.back());
    EXPECT_EQ(-1, ini_read_file("missing.ini", record, &from_file, record_fault));
}

// POSIX opens a folder for reading and fails only at the first read; Windows does not open it.
TEST(IniRead, AFolderCannotBeRead) {
    scratch_dir dir;
    std::filesystem::create_directory("a.ini");
    recorder r;
    EXPECT_EQ(-1, ini_read_file("a.ini", record, &r, record_fault));
    EXPECT_TRUE(r.calls.empty());
    EXPECT_TRUE(r.faults.empty());
}
