// The port list's lines: natural order of the names, the "name - description - id" form that the
// port scan cuts at " - ", and what keeps one port on exactly one line. The last test reads this
// system's own ports (sysfs here, SetupAPI under Wine).
#include "port_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace {

int sign(int v) {
    return (v > 0) - (v < 0);
}

struct table {
    char lines[8][PORT_LIST_LINE_SIZE];
    int count = 0;
    void add(const char *name, const char *description = "d", const char *id = "i", int max_lines = 8) {
        count = port_list_add(lines, count, max_lines, name, description, id);
    }
    std::vector<std::string> all() const { return std::vector<std::string>(lines, lines + count); }
};

} // namespace

TEST(PortListNameCompare, OrdersDigitRunsByValue) {
    struct {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"COM2", "COM10", -1},
        {"ttyACM2", "ttyACM10", -1},
        {"ttyS10", "ttyS9", 1},
        {"ttyACM10", "ttyS0", -1},
        {"ttyS0", "ttyUSB0", -1},
        {"COM", "COM1", -1},
        {"COM1a", "COM1b", -1},
        {"COM3", "COM3", 0},
        {"COM01", "COM2", -1},
        {"COM99999999999999999999", "COM100000000000000000000", -1}, // beyond any integer type
        {"COM3 - Zeta - USB\\B\n", "COM3 - Alpha - USB\\A\n", 0},    // only the names count
        {"COM3 - x - y\n", "COM10", -1},
    };
    for (auto c : cases) {
        EXPECT_EQ(c.expected, sign(port_list_name_compare(c.a, c.b))) << c.a << " vs " << c.b;
        EXPECT_EQ(-c.expected, sign(port_list_name_compare(c.b, c.a))) << c.b << " vs " << c.a;
    }
    // Equal in value but not in text: still a definite order either way round.
    EXPECT_EQ(-sign(port_list_name_compare("COM01", "COM1")), sign(port_list_name_compare("COM1", "COM01")));
    EXPECT_NE(0, port_list_name_compare("COM01", "COM1"));
}

TEST(PortListAdd, FormatsLinesAndKeepsThemInNaturalOrder) {
    table t;
    t.add("COM10", "USB Serial Device (COM10)", "USB\\VID_2341&PID_0043&REV_0001");
    t.add("COM2", "Communications Port (COM2)", "ACPI\\PNP0501");
    t.add("COM3", "Arduino Uno (COM3)", "USB\\VID_2341&PID_0001");
    EXPECT_EQ((std::vector<std::string>{
                  "COM2 - Communications Port (COM2) - ACPI\\PNP0501\n",
                  "COM3 - Arduino Uno (COM3) - USB\\VID_2341&PID_0001\n",
                  "COM10 - USB Serial Device (COM10) - USB\\VID_2341&PID_0043&REV_0001\n",
              }),
              t.all());
}

TEST(PortListAdd, AFullTableKeepsTheFirstPortsInOrder) {
    table t;
    for (const char *name : {"COM9", "COM4", "COM12", "COM1", "COM7"})
        t.add(name, "d", "i", 3);
    EXPECT_EQ((std::vector<std::string>{"COM1 - d - i\n", "COM4 - d - i\n", "COM7 - d - i\n"}), t.all());
    // No room at all: nothing is written.
    EXPECT_EQ(0, port_list_add(t.lines, 0, 0, "COM1", "d", "i"));
}

TEST(PortListAdd, OnePortIsAlwaysOneWholeLine) {
    table t;
    // A device string with line breaks would otherwise start a line of its own, read as a port.
    t.add("COM5", "Board\r\nCOM6 - fake - x", "USB\\VID_1\tX\n");
    t.add("COM6", "   ", "");
    ASSERT_EQ(2, t.count);
    EXPECT_STREQ("COM5 - Board  COM6 - fake - x - USB\\VID_1 X\n", t.lines[0]);
    EXPECT_STREQ("COM6 - n/a - n/a\n", t.lines[1]);

    // Over-long strings are cut; the name and the newline stay.
    std::string long_text(400, 'x');
    table u;
    u.add("ttyUSB0", long_text.c_str(), long_text.c_str());
    ASSERT_EQ(1, u.count);
    std::string line = u.lines[0];
    EXPECT_EQ(259u, line.size());
    EXPECT_EQ(0u, line.find("ttyUSB0 - xxx"));
    EXPECT_EQ('\n', line.back());
    EXPECT_EQ(1, (int)std::count(line.begin(), line.end(), '\n'));
}

TEST(PortListAdd, NamesThatTheScanCannotCutWholeAreLeftOut) {
    std::string longest(PORT_LIST_NAME_MAX, 'C'), too_long(PORT_LIST_NAME_MAX + 1, 'C');
    struct {
        std::string name;
        bool listed;
    } cases[] = {
        {"", false},       {"COM - 1", false}, {"COM\n1", false}, {"COM\t1", false},
        {too_long, false}, {longest, true},    {"COM-1", true},   {"My Port", true},
    };
    for (auto &c : cases) {
        table t;
        t.add(c.name.c_str());
        EXPECT_EQ(c.listed ? 1 : 0, t.count) << "'" << c.name << "'";
        if (c.listed) {
            EXPECT_EQ(c.name + " - d - i\n", t.lines[0]);
        }
    }
}

TEST(PortListCollect, ThisSystemsPortsComeInTheListersForm) {
    char lines[64][PORT_LIST_LINE_SIZE];
    memset(lines, 0x55, sizeof lines);
    int count = port_list_collect(lines, 64);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, 64);
    std::regex form("[^\n]+ - [^\n]+ - [^\n]+\n");
    for (int i = 0; i < count; i++) {
        std::string line = lines[i];
        std::cout << "[ listed   ] " << line;
        EXPECT_LE(line.size(), 259u);
        EXPECT_TRUE(std::regex_match(line, form)) << line;
        if (i > 0) {
            EXPECT_LE(port_list_name_compare(lines[i - 1], lines[i]), 0) << lines[i - 1] << line;
        }
    }
    EXPECT_EQ(0, port_list_collect(lines, 0));
}
