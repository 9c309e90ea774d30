// The configuration loader: "tarvik.ini" in a scratch directory, loaded as the hub loads it, and the
// items, records, settings and messages that come of it.
#include "config.h"
#include "ini.h"
#include "log.h"
#include "serial.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using test_support::capture;
using test_support::read_text;
using test_support::scratch_dir;
using test_support::write_file;

namespace {

// SetUp empties the serial records and the settings' destinations, since settings outlive a reload
// as a test below shows; TearDown clears log_setting, because LOG on makes a load print its totals
// and would change the text other tests compare.
class Config : public ::testing::Test {
  protected:
    void SetUp() override {
        for (serial_worker &w : serial_workers) {
            w.port_name[0] = 0;
            w.numeric_outs_max = 0;
            w.discrete_outs_max = 0;
        }
        for (const settings_row &s : settings_table)
            s.destination[0] = 0;
    }
    void TearDown() override { log_setting[0] = 0; }

    // Loads the text as "tarvik.ini"; what the load printed on standard output.
    std::string load(const std::string &ini) {
        write_file(CONFIG_FILE_NAME, ini);
        capture out(1);
        // The return of config_load is kept for the tests that check it.
        result_ = config_load("");
        return out.text();
    }
    // The number of items before the first NOP item.
    int used_items() {
        int n = 0;
        while (n < CONFIG_ITEMS_MAX && config_items[n].mode != MODE_NOP)
            n++;
        return n;
    }

    scratch_dir dir_;
    int result_ = -1;
};

const char *clean = "Config file loading\nConfig loaded with no errors\n";

} // namespace

TEST_F(Config, KeySectionsGiveTheDeviceAndEventNumberAsId) {
    // The three spellings of key section 18 each take the device of the DEVICE section above them.
    std::string out = load("[DEVICE]\nPORT = 2\n"
                           "[Key0018]\nmode = discrete_event\n"
                           "[KEY18]\nMODE = TOGGLE_EVENT\n"
                           "[key 18]\nMode = Numeric_Event\n"
                           "[KEY70000]\nmode = discrete_event\n");
    EXPECT_EQ(clean, out);
    EXPECT_EQ(1, result_);
    ASSERT_EQ(4, used_items());
    for (int i = 0; i < 3; i++) {
        // 0x20012 is device 2 in the bits above the 16-bit event number 18.
        EXPECT_EQ(0x20012, config_items[i].id) << i;
        EXPECT_EQ(2, config_items[i].port) << i;
    }
    EXPECT_EQ(MODE_DISCRETE_EVENT, config_items[0].mode);
    EXPECT_EQ(MODE_TOGGLE_EVENT, config_items[1].mode);
    EXPECT_EQ(MODE_NUMERIC_EVENT, config_items[2].mode);
    // 70000 keeps 70000 & 0xFFFF = 4464, giving 0x21170.
    EXPECT_EQ(0x20000 | (70000 & 0xFFFF), config_items[3].id); // the event number keeps its low 16 bits
    EXPECT_EQ(1, port_mentioned[2]);
    // Only the port named in a DEVICE section is marked.
    EXPECT_EQ(0, port_mentioned[0]);
}

TEST_F(Config, IndicationItemsAreNumberedInFileOrderAndKeysSetTheItemOpenedLast) {
    // Indication ids count IND items in file order from 0, while the KEY1 item takes its own
    // number 1.
    load("[IND gear]\nmode = discrete_polling\noffset = 0BE8\n"
         "[IND flaps]\nsize = 4\nmode = numeric_polling\nmode = numeric_polling\npos = 3\n"
         "[KEY1]\nmode = discrete_event\n[IND x]\nmode = nop\n");
    ASSERT_EQ(4, used_items());
    EXPECT_EQ(0, config_items[0].id);
    EXPECT_EQ(0xBE8u, config_items[0].offset);
    EXPECT_EQ(4, config_items[0].size); // SIZE came before its section's MODE
    EXPECT_EQ(1, config_items[1].id);
    EXPECT_EQ(2, config_items[2].id); // a second MODE in one section opens another item
    EXPECT_EQ(3, config_items[2].pos);
    EXPECT_EQ(0, config_items[1].pos);
    // KEY1 on device 0 has id 1.
    EXPECT_EQ(1, config_items[3].id);
    EXPECT_EQ(3, config_items[4].id); // the NOP item ends the table but is numbered all the same
    EXPECT_EQ(MODE_NOP, config_items[4].mode);
    EXPECT_EQ(0, port_mentioned[0]); // items without a DEVICE section belong to device 0 unmentioned
}

TEST_F(Config, EveryItemKeyStoresItsField) {
    // Item a sets every integer key, item b the float ones under type float, and item c uses the
    // string type.
    std::string out = load("[KEY5]\nmode = discrete_loop_event\noffset = 0x66C2\nsize = 2\ntype = uint\n"
                           "dev = 1\npos = 2\nport = 3\nlen = 4\nfactor = 1.000000e+000\nzero_offset = -2.5\n"
                           "control = 66587\nmin = -1\nmax = 9999\nincrement = 1\n0 = 7\n1 = 8\nmask = 16\n"
                           "encoding = bcd\n"
                           "[KEY6]\nmode = numeric_polling\naxis = 9\ntype = float\nmin = 1.5\nmax = 2.5\n"
                           "increment = 0.5\n0 = 0.25\n1 = 0.75\ndigits_number = 5\nencoding = hex\nopt = 3\n"
                           "[KEY7]\nmode = discrete_event\ntype = string\nmin = 1\n0 = 1\n");
    EXPECT_EQ(clean, out);
    const config_item &a = config_items[0];
    EXPECT_EQ(0x66C2u, a.offset);
    EXPECT_EQ(2, a.size);
    EXPECT_EQ(TYPE_UINT, a.type);
    EXPECT_EQ(1, a.dev);
    EXPECT_EQ(2, a.pos);
    EXPECT_EQ(3, a.port);
    EXPECT_EQ(4, a.len);
    EXPECT_EQ(1.0f, a.factor);
    EXPECT_EQ(-2.5f, a.zoffset);
    EXPECT_EQ(66587, a.control);
    EXPECT_EQ(-1, a.mini);
    EXPECT_EQ(9999, a.maxi);
    EXPECT_EQ(1, a.inci);
    EXPECT_EQ(7, a.enci[0]);
    EXPECT_EQ(8, a.enci[1]);
    EXPECT_EQ(16u, a.mask);
    EXPECT_EQ(ENC_BCD, a.encoding);
    // KEY5 has no OPT, and its ENCODING came last.
    EXPECT_EQ(0, a.opt);
    const config_item &b = config_items[1];
    EXPECT_EQ(9, b.dev);
    EXPECT_EQ(1.5f, b.minf);
    EXPECT_EQ(2.5f, b.maxf);
    EXPECT_EQ(0.5f, b.incf);
    EXPECT_EQ(0.25f, b.encf[0]);
    EXPECT_EQ(0.75f, b.encf[1]);
    EXPECT_EQ(5, b.maxi); // whatever the type
    // Under type float, MIN went to minf and mini stays 0.
    EXPECT_EQ(0, b.mini);
    EXPECT_EQ(3, b.opt);
    const config_item &c = config_items[2];
    EXPECT_EQ(TYPE_STRING, c.type);
    // Under type string, neither MIN nor "0" stored its integer or its float field.
    EXPECT_EQ(0, c.mini);
    EXPECT_EQ(0.0f, c.minf);
    EXPECT_EQ(0, c.enci[0]);
}

TEST_F(Config, TheOrderOfTypeAndMinAndOfOptAndEncodingMatters) {
    // In KEY1 MIN comes before type float and OPT before ENCODING; KEY2 has the reverse order of
    // both.
    load("[KEY1]\nmode = discrete_limit_event\nmin = 1.5\ntype = float\nopt = 1\nencoding = dec\n"
         "[KEY2]\nmode = discrete_limit_event\ntype = float\nmin = 1.5\nencoding = dec\nopt = 1\n");
    // Read under the integer type, "1.5" gives 1 and minf stays 0.
    EXPECT_EQ(1, config_items[0].mini);
    EXPECT_EQ(0.0f, config_items[0].minf);
    // The ENCODING after OPT leaves opt at 0.
    EXPECT_EQ(0, config_items[0].opt);
    EXPECT_EQ(0, config_items[1].mini);
    EXPECT_EQ(1.5f, config_items[1].minf);
    EXPECT_EQ(1, config_items[1].opt);
}

TEST_F(Config, ReadsTheFileAsTheReaderHandsItOver) {
    // A byte order mark leads the file, ":" stands for "=", an indented line carries a second
    // value of the key above, and text after ";" is a comment with or without a space before it.
    load("\xEF\xBB\xBF[KEY1]\n"
         "offset : 0BC0\n" // before MODE: refused, see below; here only the ":" counts
         "mode : discrete_event\n"
         "  toggle_event\n" // a second value of MODE: a second item
         "offset = 0BC0 ; gear\n"
         "[KEY2]\nmode = discrete_event\noffset = 0BC0;gear\n");
    ASSERT_EQ(3, used_items());
    EXPECT_EQ(MODE_DISCRETE_EVENT, config_items[0].mode);
    EXPECT_EQ(MODE_TOGGLE_EVENT, config_items[1].mode);
    // The second MODE value opened item 1 in the same section with id 1, and the next OFFSET went
    // to it.
    EXPECT_EQ(1, config_items[1].id);
    EXPECT_EQ(0xBC0u, config_items[1].offset);
    // The OFFSET before MODE found no item.
    EXPECT_EQ(0u, config_items[0].offset);
    EXPECT_EQ(0xBC0u, config_items[2].offset);
}

TEST_F(Config, ErrorsAreReportedWithTheirLineAndTheLineIsOtherwiseIgnored) {
    struct {
        std::string ini;
        const char *message;
    } cases[] = {
        {"[KEY1]\nmode = input\n", "Line: 2: Error! Unknown mode: INPUT"},
        {"[KEY1]\nmode = nop\ntype = double\n", "Line 3: Error! Unknown type: DOUBLE"},
        {"[KEY1]\nmode = nop\nencoding = oct\n", "Line 3: Error! Unknown encoding: OCT"},
        {"[KEY1]\nmode = nop\ndevadr = 1\n", "Line 3: Error! Unknown keyword: DEVADR"},
        {"[KEY1]\nmode = nop\na:b = c\n", "Line 3: Error! Unknown keyword: A:B"},
        {"[ KEY5 ]\nmode = nop\n", "Line 2: Error! Unknown section name:  KEY5 "},
        {"[Axis 1]\nmode = nop\n", "Line 2: Error! Unknown section name: AXIS 1"},
        {"[MODE]\nfoo = 1\n", "Line 2: Error! Unknown section name: MODE"},
        {"[DEVICE]\nname = x\n", "Line 2: Error! Unknown section name: DEVICE"},
        {"[SERIAL]\nport_8 = COM9\n", "Line 2: Error! Unknown section name: SERIAL"},
        // Lines the reader cannot take.
        {"[KEY1]\nmode = nop\nSize 2\n", "Line 3: Error! Missing \"=\" or \":\": Size 2"},
        {"[KEY1]\nmode = nop\n[IND GEAR\n", "Line 3: Error! Missing \"]\": [IND GEAR"},
        {"[KEY1]\r\n;\r\nmode = nop\r\nOffset = 0BE8 ; gear" + std::string(200, '.') + "\r\n",
         "Line 4: Error! Line longer than 199 characters: Offset = 0BE8 ; gear...................."
         "..."}, // the line's first 40 characters
        // Open points decided here.
        {"[KEY1]\noffset = 0BC0\nmode = nop\n", "Line 2: Error! No item for keyword: OFFSET"},
        {"[KEY1]\nmode = nop\nsize = 9\n", "Line 3: Error! Wrong size: 9"},
        {"[KEY1]\nmode = nop\nsize = -1\n", "Line 3: Error! Wrong size: -1"},
    };
    // Each case makes exactly one error; the load still returns 1, and the message also reaches
    // the log file.
    for (auto &c : cases) {
        std::string out = load(c.ini);
        // No line feed follows the last line, which asks for a key.
        std::string expected = std::string("Config file loading\n") + c.message +
                               "\nConfig loaded with errors, press any key to exit";
        EXPECT_EQ(expected, out) << c.ini;
        EXPECT_EQ(1, config_errors) << c.ini;
        EXPECT_EQ(1, result_) << c.ini;
        std::string log = read_text(LOG_FILE_NAME);
        EXPECT_NE(std::string::npos, log.find(std::string(c.message) + "\n")) << log;
        // Removing the log keeps a case from finding the line of an earlier case.
        remove(LOG_FILE_NAME);
    }
}

TEST_F(Config, UnknownModeLeavesAnItemThatEndsNothingButCarriesMinusOne) {
    // The unknown mode still opens an item, which takes the SIZE and lets KEY2 load after it.
    load("[KEY1]\nmode = input\nsize = 2\n[KEY2]\nmode = discrete_event\n");
    EXPECT_EQ(MODE_UNKNOWN, config_items[0].mode);
    // The item of an unknown mode carries port -1.
    EXPECT_EQ(-1, config_items[0].port);
    EXPECT_EQ(2, config_items[0].size);
    EXPECT_EQ(MODE_DISCRETE_EVENT, config_items[1].mode);
}

TEST_F(Config, RefusedSizesLeaveTheSizeAsItWas) {
    // 8 is kept; 9 and -1 are each refused with an error and leave it.
    load("[KEY1]\nmode = nop\nsize = 8\nsize = 9\nsize = -1\n");
    EXPECT_EQ(8, config_items[0].size);
    EXPECT_EQ(2, config_errors);
}

TEST_F(Config, KeysBeforeTheFirstModeWriteNothing) {
    // The three keys before KEY2's MODE each count an error and set nothing; KEY2 is the first
    // item, so slot 0 has offset, size and mask 0.
    std::string out = load("[KEY1]\noffset = 1234\nsize = 4\nmask = 7\n[KEY2]\nmode = discrete_event\n");
    EXPECT_EQ(3, config_errors);
    const config_item &item = config_items[0];
    EXPECT_EQ(0u, item.offset);
    EXPECT_EQ(0, item.size);
    EXPECT_EQ(0u, item.mask);
    EXPECT_EQ(1, used_items());
}

TEST_F(Config, MoreThan2048ItemsAreRefusedAndTheTableIsNeverOverrun) {
    std::string ini;
    // Each section is three lines: the section, MODE and POS.
    for (int i = 0; i < CONFIG_ITEMS_MAX + 2; i++)
        ini += "[IND " + std::to_string(i) + "]\nmode = numeric_polling\npos = " + std::to_string(i) + "\n";
    std::string out = load(ini);
    EXPECT_EQ(CONFIG_ITEMS_MAX, used_items());
    // cur_item and last_output_no stop at the last slot.
    EXPECT_EQ(CONFIG_ITEMS_MAX - 1, cur_item);
    EXPECT_EQ(CONFIG_ITEMS_MAX - 1, last_output_no);
    // The last item keeps its own keys; those of the refused items go nowhere.
    EXPECT_EQ(CONFIG_ITEMS_MAX - 1, config_items[CONFIG_ITEMS_MAX - 1].pos);
    // Two refused MODE lines and the two POS lines after them.
    EXPECT_EQ(4, config_errors);
    int line = 3 * CONFIG_ITEMS_MAX + 2;
    EXPECT_NE(std::string::npos, out.find("Line " + std::to_string(line) +
                                          ": Error! Too many items, the table holds 2048: NUMERIC_POLLING"))
        << out;
    EXPECT_NE(std::string::npos,
              out.find("Line " + std::to_string(line + 1) + ": Error! No item for keyword: POS"));
}

TEST_F(Config, DecimalValuesKeepTheirLow32Bits) {
    // Decimals keep their low 32 bits, so "-1" wraps to 0xFFFFFFFF; leading spaces and "+" are
    // taken, reading stops at the first non-digit, and no digit at all gives 0.
    struct {
        const char *text;
        uint32_t mask;
    } cases[] = {
        {"4294967295", 0xFFFFFFFFu},
        {"2147483648", 0x80000000u},
        {"-1", 0xFFFFFFFFu},
        {"99999999999", (uint32_t)(99999999999ull & 0xFFFFFFFFull)},
        {"  +12abc", 12u},
        {"abc", 0u},
        {"", 0u},
    };
    for (auto c : cases) {
        load(std::string("[KEY1]\nmode = discrete_event\nmask = ") + c.text + "\n");
        EXPECT_EQ(c.mask, config_items[0].mask) << c.text;
    }
    load("[KEY1]\nmode = discrete_event\noffset = 123456789AB\n[KEY2]\nmode = nop\noffset = 10\noffset = "
         "zz\n");
    // Hexadecimal 123456789AB keeps its low 32 bits, 0x456789AB.
    EXPECT_EQ(0x456789ABu, config_items[0].offset);
    EXPECT_EQ(0x10u, config_items[1].offset); // no hexadecimal digit leaves the offset as it was
}

TEST_F(Config, AKeySectionWithoutANumberMatchesNoBoardEvent) {
    // Without a number the event part is 0xFFFF, and KEYBOARD is read as a key section too; with
    // device 1 the id is 0x1FFFF.
    load("[DEVICE]\nport = 1\n[KEY]\nmode = discrete_event\n[KEYBOARD]\nmode = discrete_event\n");
    EXPECT_EQ(0x1FFFF, config_items[0].id);
    EXPECT_EQ(0x1FFFF, config_items[1].id);
}

TEST_F(Config, DeviceAndSerialSectionsWriteTheRecords) {
    std::string long_name(100, 'P');
    // Port names are upper-cased; for the DEVICE sections of ports 9 and -1 the loop below expects
    // every record but 3 to keep its zero maxima.
    std::string out = load("[DEVICE]\nport = 3\nnumeric_outs_max = 16\ndiscrete_outs_max = 8\n"
                           "[SERIAL]\nport_3 = com5\nport_7 = " +
                           long_name +
                           "\n"
                           "[DEVICE]\nport = 9\nnumeric_outs_max = 99\ndiscrete_outs_max = 99\n"
                           "[DEVICE]\nport = -1\nnumeric_outs_max = 98\n");
    EXPECT_EQ(clean, out);
    EXPECT_STREQ("COM5", serial_workers[3].port_name);
    EXPECT_EQ(16, serial_workers[3].numeric_outs_max);
    EXPECT_EQ(8, serial_workers[3].discrete_outs_max);
    // The 100-character name keeps PORT_NAME_SIZE - 1 characters.
    EXPECT_EQ(std::string(PORT_NAME_SIZE - 1, 'P'), serial_workers[7].port_name);
    for (int n = 0; n < SERIAL_WORKERS; n++) {
        if (n == 3) continue;
        EXPECT_EQ(0, serial_workers[n].numeric_outs_max) << n;
        EXPECT_EQ(0, serial_workers[n].discrete_outs_max) << n;
        EXPECT_EQ(0, port_mentioned[n]) << n;
    }
    EXPECT_EQ(1, port_mentioned[3]);
}

TEST_F(Config, SettingsAreStoredCutToTheirSizeAndOutliveAReload) {
    std::string long_value(80, 'k');
    // Setting values are upper-cased, and the 80-character KEYINFO keeps 49.
    std::string out =
        load("[MODE]\nlog = on\n[DEBUG]\nkeyinfo = " + long_value +
             "\n[OPERATION]\nreload_key = l\nindication = yes\n[IND a]\nmode = nop\n[IND b]\nmode = nop\n");
    EXPECT_STREQ("ON", log_setting);
    EXPECT_EQ(std::string(49, 'K'), keyinfo_setting);
    EXPECT_STREQ("L", reload_key_setting);
    EXPECT_STREQ("YES", indication_setting);
    // With LOG on, this load's own totals are written, without stamps, in the file as on the console.
    const char *totals = "\nTotal config items:   2\nTotal input items:    0\nTotal output items:   2\n"
                         "Config errors:        0\n\n";
    EXPECT_EQ(std::string("Config file loading\n") + totals + "Config loaded with no errors\n", out);
    EXPECT_NE(std::string::npos, read_text(LOG_FILE_NAME).find(totals));

    // The settings survive a load that sets none of them.
    load("[KEY1]\nmode = nop\n");
    EXPECT_STREQ("ON", log_setting);
    EXPECT_STREQ("L", reload_key_setting);
}

TEST_F(Config, EveryLoadStartsFromAnEmptyTable) {
    // The second load's table holds only KEY3.
    EXPECT_EQ(clean, load("[KEY1]\nmode = discrete_event\n[KEY2]\nmode = toggle_event\n"));
    EXPECT_EQ(clean, load("[KEY3]\nmode = toggle_event\n"));
    EXPECT_EQ(1, used_items());
    EXPECT_EQ(3, config_items[0].id);

    // Errors are counted per load: 2 here, and 0 again after the next clean load.
    EXPECT_EQ(
        std::string("Config file loading\nLine 2: Error! Unknown keyword: X\n"
                    "Line 3: Error! Unknown keyword: Y\nConfig loaded with errors, press any key to exit"),
        load("[KEY1]\nx = 1\ny = 2\nmode = nop\n"));
    EXPECT_EQ(2, config_errors);
    EXPECT_EQ(clean, load("[KEY1]\nmode = nop\n"));
    EXPECT_EQ(0, config_errors);

    // port_mentioned starts from zero on each load.
    load("[DEVICE]\nport = 4\n");
    EXPECT_EQ(1, port_mentioned[4]);
    load("[DEVICE]\nport = 5\n");
    EXPECT_EQ(0, port_mentioned[4]);
}

TEST_F(Config, AMissingFileLeavesAnEmptyTable) {
    load("[KEY1]\nmode = discrete_event\n");
    ASSERT_EQ(1, used_items());
    remove(CONFIG_FILE_NAME);
    capture out(1);
    // A missing file returns 0, prints the file's name, empties the table and puts cur_item back
    // to -1.
    EXPECT_EQ(0, config_load(""));
    EXPECT_EQ("Config file loading\ncould not load config file tarvik.ini\n", out.text());
    EXPECT_EQ(0, used_items());
    EXPECT_EQ(-1, cur_item);
}

// The items around lines the reader cannot take load as they would without them, and a long comment
// is no key line.
TEST_F(Config, FaultLinesAreCountedAndTheItemsLoadAsBefore) {
    // The line is 6 + 193 + 35 = 234 characters, over the 199 limit, but as a comment its "1 = 0"
    // sets nothing and counts no error.
    std::string long_comment = "; gear" + std::string(193, '-') + "1 = 0 ; its tail is the comment too";
    std::string out = load("[KEY18]\nmode = discrete_event\noffset = 0BE8\nsize = 4\n1 = 16383\n" +
                           long_comment + "\nSIZE 2\n[IND GEAR\nmask = 3\n");
    // The two errors are the SIZE line without "=" and the section line without "]".
    EXPECT_EQ(2, config_errors);
    EXPECT_EQ(1, result_);
    EXPECT_NE(std::string::npos, out.find("Line 7: Error! Missing \"=\" or \":\": SIZE 2\n")) << out;
    EXPECT_NE(std::string::npos, out.find("Line 8: Error! Missing \"]\": [IND GEAR\n")) << out;
    ASSERT_EQ(1, used_items());
    EXPECT_EQ(16383, config_items[0].enci[1]);
    EXPECT_EQ(4, config_items[0].size);
    EXPECT_EQ(3u, config_items[0].mask); // the section line without "]" opened no section
}

TEST_F(Config, AFolderNamedLikeTheFileIsAFileThatCannotBeLoaded) {
    load("[KEY1]\nmode = discrete_event\n");
    ASSERT_EQ(1, used_items());
    remove(CONFIG_FILE_NAME);
    // A directory takes the file's place.
    std::filesystem::create_directory(CONFIG_FILE_NAME);
    capture out(1);
    EXPECT_EQ(0, config_load(""));
    EXPECT_EQ("Config file loading\ncould not load config file tarvik.ini\n", out.text());
    EXPECT_EQ(0, used_items());
}

TEST_F(Config, ThePrefixIsPutBeforeTheFileName) {
    std::filesystem::create_directory("sub");
    // The prefix is joined to the file name as given, so "sub/" reads sub/tarvik.ini.
    write_file("sub/" CONFIG_FILE_NAME, "[KEY9]\nmode = discrete_event\n");
    capture out(1);
    EXPECT_EQ(1, config_load("sub/"));
    // The captured text is read and dropped; only the loaded id is checked.
    out.text();
    EXPECT_EQ(9, config_items[0].id);
}

TEST(KeywordLookup, UpperCasesTheWordAndComparesExactly) {
    // keyword_lookup upper-cases the word in place and needs the whole row: "TOGGLE" and "NOPE"
    // find nothing.
    char word[] = "toggle_event";
    EXPECT_EQ(MODE_TOGGLE_EVENT, keyword_lookup(mode_names, word));
    EXPECT_STREQ("TOGGLE_EVENT", word);
    char partial[] = "TOGGLE";
    EXPECT_EQ(-1, keyword_lookup(mode_names, partial));
    char longer[] = "NOPE";
    EXPECT_EQ(-1, keyword_lookup(mode_names, longer));
}

TEST(KeywordPrefixLookup, ComparesTheFirstNCharactersOfRowsNoLongerThanN) {
    struct {
        const char *word;
        int n;
        int value;
    } cases[] = {
        {"Key0018", 3, SECTION_KEY},
        {"ind gear", 3, SECTION_IND},
        {"AXIS 1", 3, -1},
        {"AXIS 1", 4, SECTION_AXIS},
        {"KE", 3, -1},
        {"", 3, -1},
        {"KEY", 4, SECTION_KEY},
        {"KEYS", 4, -1}, // the row's terminator takes part
    };
    // Each word is copied into a writable buffer; "KEYS" with n 4 also compares the terminator of
    // the row "KEY" with "S" and fails, while "KEY" matches.
    for (auto c : cases) {
        char word[32];
        strcpy(word, c.word);
        EXPECT_EQ(c.value, keyword_prefix_lookup(section_kinds, word, c.n)) << c.word << " " << c.n;
    }
}

// A load fed from a text through the two halves starts as fresh as config_load does: an item the last
// load left open takes no keys of the next, whose first item key then has no item to set.
TEST_F(Config, ALoadInTwoHalvesStartsFromAFreshLoaderState) {
    load("[DEVICE]\nPORT = 3\n[KEY1]\nMODE = DISCRETE_EVENT\nOFFSET = 0BE8\n");
    ASSERT_EQ(1, used_items());

    capture out(1);
    // Resets the loader before the text is parsed, so the last load's KEY1 item and PORT 3 are
    // gone.
    config_load_start();
    EXPECT_EQ(0, ini_read_text("[KEY2]\nOFFSET = 1234\nMODE = NUMERIC_EVENT\nSIZE = 2\n", config_handler,
                               nullptr, config_fault_handler));
    config_publish();
    // The one error is the OFFSET before MODE.
    EXPECT_EQ(1, config_errors);
    EXPECT_NE(std::string::npos, out.text().find("Line 2: Error! No item for keyword: OFFSET"));
    ASSERT_EQ(1, used_items());
    EXPECT_EQ(MODE_NUMERIC_EVENT, config_items[0].mode);
    EXPECT_EQ(2, (int)config_items[0].id); // device 0 again: the DEVICE PORT of the last load is gone
    EXPECT_EQ(0u, config_items[0].offset);
    EXPECT_EQ(2, config_items[0].size);
    EXPECT_EQ(0, port_mentioned[3]);
}
