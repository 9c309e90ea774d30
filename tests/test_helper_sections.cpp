// The sections the helper's section buttons append, byte for byte, from tables of page settings; then
// the same text, under a comment block, loaded by the hub's own configuration loader, as a user pastes
// it into tarvik.ini. The block itself is the dialog's: test_helper_dialog_sections.cpp.
#include "config.h"
#include "ini.h"
#include "sections.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using test_support::capture;
using test_support::scratch_dir;

namespace {

// Lines, each ended by "\r\n"; an empty entry is an empty line.
std::string Crlf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// A writer's pieces as the result text shows them, one after the other.
std::string Joined(const SectionPieces &pieces) {
    std::string text;
    // Pieces are appended with nothing between them, so each piece carries its own line ends.
    for (const std::string &piece : pieces)
        text += piece;
    return text;
}

// A table of page settings: each case changes the base page and gives the writer's whole text ...
template <class Page> struct WholeCase {
    // set edits a fresh copy of the base page, and expected is compared with the joined pieces
    // byte for byte.
    const char *name;
    std::function<void(Page &)> set;
    std::string expected;
};
// ... or a part of it that tells the case.
template <class Page> struct PartCase {
    const char *name;
    std::function<void(Page &)> set;
    std::string expectedPart;
};

// Matches each section body writer, which takes a page and returns its pieces.
template <class Page> using Writer = SectionPieces (*)(const Page &);

template <class Page, size_t N>
void ExpectWhole(const WholeCase<Page> (&cases)[N], Page (*base)(), Writer<Page> writer) {
    // Each case starts from base() again, so one case's edits never reach the next.
    for (const WholeCase<Page> &c : cases) {
        Page page = base();
        c.set(page);
        EXPECT_EQ(c.expected, Joined(writer(page))) << c.name;
    }
}

template <class Page, size_t N>
void ExpectPart(const PartCase<Page> (&cases)[N], Page (*base)(), Writer<Page> writer) {
    for (const PartCase<Page> &c : cases) {
        Page page = base();
        c.set(page);
        std::string text = Joined(writer(page));
        // On failure the whole text is printed, since only a part of it was compared.
        EXPECT_NE(std::string::npos, text.find(c.expectedPart)) << c.name << "\n" << text;
    }
}

// Runs the case in the C locale, where the 8-bit conversion knows only ASCII.
class CLocale : public ::testing::Test {
  protected:
    // Earlier tests may leave another locale set; "C" makes Local8BitText keep only ASCII here.
    void SetUp() override { setlocale(LC_ALL, "C"); }
};
// Both fixtures run under "C"; the second groups the tests that switch locales themselves.
class Sections : public CLocale {};
class SectionsLocale : public CLocale {};

} // namespace

TEST_F(Sections, LineHelpers) {
    // An empty list, or one of empty lines only, gives 0. CharLine repeats the character, and a
    // zero or negative count gives just the line end.
    EXPECT_EQ(0, LongestLineLength({}));
    EXPECT_EQ(0, LongestLineLength({"", ""}));
    EXPECT_EQ(5, LongestLineLength({"ab", "abcde", "", "abc"}));
    EXPECT_EQ("###\r\n", CharLine('#', 3));
    EXPECT_EQ("\r\n", CharLine('#', 0));
    EXPECT_EQ("\r\n", CharLine('#', -4));
}

namespace {

// A gear switch: "EvID(decimal)" 18, offset 0BC0, "Integer", size "2", "Normal", "0:" 0, "1:" 1.
DiscreteControlPage GearSwitch() {
    // Control type, data type, size and encoding keep the page's defaults, which the first case
    // below writes as a two-state discrete_event of size 2 and type int.
    DiscreteControlPage p;
    p.evId = "18";
    p.offset = "0BC0";
    p.value0 = "0";
    p.value1 = "1";
    return p;
}

} // namespace

TEST_F(Sections, DiscreteControlSection) {
    // The event id is written as "Key" and four digits, so 18 becomes Key0018. A one-state control
    // writes only its "1:" value and the mask. Encoders and cyclic buttons write min, max and
    // increment instead of values. The two-state form writes "size:2" with no blank, which the hub
    // still loads as size 2 further down. With no control type, only the mask and encoding lines,
    // or a bare line end, remain.
    const WholeCase<DiscreteControlPage> cases[] = {
        {"two-state", [](DiscreteControlPage &) {},
         Crlf({"[Key0018]", "mode: discrete_event", "offset: 0BC0", "size:2", "type: int", "0: 0", "1: 1",
               ""})},
        {"one-state with a mask",
         [](DiscreteControlPage &p) {
             p.controlType = ControlType::Spst;
             p.mask = "4";
         },
         Crlf({"[Key0018]", "mode: discrete_event", "offset: 0BC0", "size: 2", "type: int", "1: 1", "mask: 4",
               ""})},
        {"encoder with limits in BCD",
         [](DiscreteControlPage &p) {
             p.controlType = ControlType::Encoder;
             p.cycling = Cycling::Limits;
             p.min = "0";
             p.max = "359";
             p.increment = "1";
             p.dataType = DataType::UnsignedInteger;
             p.dataSize = DataSize::Bytes4;
             p.encoding = Encoding::Bcd;
         },
         Crlf({"[Key0018]", "mode: discrete_limit_event", "offset: 0BC0", "size: 4", "type: uint", "min: 0",
               "max: 359", "increment: 1", "encoding: bcd", ""})},
        {"cyclic button looping",
         [](DiscreteControlPage &p) {
             p.controlType = ControlType::CyclicSpst;
             p.min = "-10";
             p.max = "10";
             p.increment = "2";
             p.dataType = DataType::String;
             p.dataSize = DataSize::Bytes8;
         },
         Crlf({"[Key0018]", "mode: discrete_loop_event", "offset: 0BC0", "size: 8", "type: string",
               "min: -10", "max: 10", "increment: 2", ""})},
        {"no control type", [](DiscreteControlPage &p) { p.controlType = ControlType::Empty; }, "\r\n"},
        {"no selection", [](DiscreteControlPage &p) { p.controlType = ChoiceItem<ControlType>(NoSelection); },
         "\r\n"},
        {"no control type, a mask and BCD",
         [](DiscreteControlPage &p) {
             p.controlType = ControlType::Empty;
             p.mask = "12";
             p.encoding = Encoding::Bcd;
         },
         Crlf({"mask: 12", "encoding: bcd", ""})},
    };
    ExpectWhole(cases, GearSwitch, DiscreteControlSectionBody);
}

// Fields read as the page reads them; each case shows in a part of the section.
TEST_F(Sections, DiscreteControlFieldReading) {
    // An event id that does not read as a 32-bit decimal becomes 0. The id pads to four characters
    // including its sign, so -3 is Key-003, and 12345 is not cut. Values read as whole decimals,
    // so "0x10" and "1.5" give 0. The mask must read as an unsigned 32-bit decimal, so "-1" and "
    // " give 0. The offset is copied as text and written empty when the locale cannot hold it.
    const PartCase<DiscreteControlPage> cases[] = {
        {"empty event id", [](DiscreteControlPage &p) { p.evId = ""; }, "[Key0000]\r\n"},
        {"event id not a number", [](DiscreteControlPage &p) { p.evId = "1a"; }, "[Key0000]\r\n"},
        {"event id beyond 32 bits", [](DiscreteControlPage &p) { p.evId = "2147483648"; }, "[Key0000]\r\n"},
        {"negative event id", [](DiscreteControlPage &p) { p.evId = "-3"; }, "[Key-003]\r\n"},
        {"five-digit event id", [](DiscreteControlPage &p) { p.evId = "12345"; }, "[Key12345]\r\n"},
        {"fraction and hexadecimal values",
         [](DiscreteControlPage &p) {
             p.value0 = "0x10";
             p.value1 = "1.5";
         },
         "type: int\r\n0: 0\r\n1: 0\r\n\r\n"},
        {"mask not a number", [](DiscreteControlPage &p) { p.mask = "abc"; }, "1: 1\r\nmask: 0\r\n\r\n"},
        {"mask of a blank", [](DiscreteControlPage &p) { p.mask = " "; }, "1: 1\r\nmask: 0\r\n\r\n"},
        {"mask with bit 31", [](DiscreteControlPage &p) { p.mask = "4294967295"; },
         "1: 1\r\nmask: 4294967295\r\n\r\n"},
        {"negative mask", [](DiscreteControlPage &p) { p.mask = "-1"; }, "1: 1\r\nmask: 0\r\n\r\n"},
        {"empty offset", [](DiscreteControlPage &p) { p.offset = ""; }, "offset: \r\nsize:2\r\n"},
        {"offset not in the locale's character set",
         [](DiscreteControlPage &p) { p.offset = "0BC0\xC3\xBC"; }, "offset: \r\nsize:2\r\n"},
    };
    ExpectPart(cases, GearSwitch, DiscreteControlSectionBody);
}

namespace {

// A numeric control: "EvId(decimal)" 18, offset 3110, "Integer", size "8", ControlID 725.
NumericControlPage ThrottleLever() {
    // Factor and zero offset hold the texts CalculateNumCalibration gives for device 1023, centre
    // 512, device minimum 0 and simulator ends of ±16383.
    NumericControlPage p;
    p.evId = "18";
    p.offset = "3110";
    p.dataSize = DataSize::Bytes8;
    p.controlId = "725";
    p.factor = "3.202933e+001";
    p.zeroOffset = "5.120000e+002";
    return p;
}

} // namespace

// Numeric controls write type before size, the reverse of discrete ones. A typed factor or zero
// offset is read and rewritten in exponent form, so 2.5 becomes 2.500000e+000. An empty one is
// left out, while one that does not read is written as 1 for the factor and 0 for the zero offset.
// The control line needs an offset beginning with 3110 and a non-empty control id, so it is
// missing from the last three cases.
TEST_F(Sections, NumericControlSection) {
    const WholeCase<NumericControlPage> cases[] = {
        {"throttle lever sending a control", [](NumericControlPage &) {},
         Crlf({"[Key0018]", "mode: numeric_event", "offset: 3110", "type: int", "size: 8", "control: 725",
               "factor: 3.202933e+001", "zero_offset: 5.120000e+002", ""})},
        {"no factor, no zero offset, unsigned, one byte, BCD",
         [](NumericControlPage &p) {
             p.offset = "0BC0";
             p.factor = p.zeroOffset = "";
             p.dataType = DataType::UnsignedInteger;
             p.dataSize = DataSize::Bytes1;
             p.encoding = Encoding::Bcd;
         },
         Crlf({"[Key0018]", "mode: numeric_event", "offset: 0BC0", "type: uint", "size: 1", "encoding: bcd",
               ""})},
        {"texts that are not numbers",
         [](NumericControlPage &p) {
             p.evId = "abc";
             p.factor = "abc";
             p.zeroOffset = "1,5";
             p.controlId = "";
         },
         Crlf({"[Key0000]", "mode: numeric_event", "offset: 3110", "type: int", "size: 8",
               "factor: 1.000000e+000", "zero_offset: 0.000000e+000", ""})},
        {"typed factor and zero offset",
         [](NumericControlPage &p) {
             p.evId = "-5";
             p.offset = "66C2";
             p.factor = "2.5";
             p.zeroOffset = "-512";
         },
         Crlf({"[Key-005]", "mode: numeric_event", "offset: 66C2", "type: int", "size: 8",
               "factor: 2.500000e+000", "zero_offset: -5.120000e+002", ""})},
    };
    ExpectWhole(cases, ThrottleLever, NumericControlSectionBody);
}

// The prefix test runs on the offset as written, so leading blanks, a "0x" or a short "311" lose
// the line, while letters after 3110 keep it. The control id is written as converted text rather
// than read as a number: a text the locale cannot hold still writes the key, with an empty value.
TEST_F(Sections, NumericControlLineOnlyForOffsetsBeginningWith3110) {
    struct Case {
        const char *offset;
        const char *controlId;
        const char *expectedLine; // nullptr: no control line
    } cases[] = {
        {"3110", "725", "control: 725\r\n"},
        {"3110A", "725", "control: 725\r\n"},
        {"3110x", "66587", "control: 66587\r\n"},
        {" 3110", "725", nullptr},
        {"0x3110", "725", nullptr},
        {"3110", "", nullptr},
        {"311", "725", nullptr},
        {"3110", "72\xC3\xBC", "control: \r\n"}, // typed, but not in the locale's character set
        {"3110\xC3\xBC", "725", nullptr}, // the offset is written empty, which does not begin with 3110
    };
    for (const Case &c : cases) {
        NumericControlPage page = ThrottleLever();
        page.offset = c.offset;
        page.controlId = c.controlId;
        std::string text = Joined(NumericControlSectionBody(page));
        // at serves only when no line is expected, and then "control:" must appear nowhere. An
        // expected line must sit between the size and factor lines, not just anywhere.
        size_t at = text.find("control:");
        if (c.expectedLine)
            EXPECT_NE(std::string::npos, text.find(std::string("size: 8\r\n") + c.expectedLine + "factor:"))
                << c.offset << "|" << c.controlId << "\n"
                << text;
        else
            EXPECT_EQ(std::string::npos, at) << c.offset << "|" << c.controlId;
    }
}

namespace {

// A numeric indication: ALT at offset 0574, size 4, device 1, length 5, factor 0.5.
IndicationPage Altitude() {
    // leadingZeroes shows as "options: 1", and the factor text 0.5 is rewritten as 5.000000e-001.
    IndicationPage p;
    p.indicType = IndicationType::Numeric;
    p.section = "ALT";
    p.offset = "0574";
    p.dataSize = DataSize::Bytes4;
    p.device = "1";
    p.position = "0";
    p.length = "5";
    p.factor = "0.5";
    p.leadingZeroes = true;
    return p;
}

// The indication type is left at the page default, which the discrete cases below write as
// discrete_polling with the offset under "array:".
IndicationPage GearLamp() {
    IndicationPage p;
    p.section = "GEAR";
    p.offset = "0BE8";
    p.position = "3";
    return p;
}

} // namespace

// Numeric indications write devadr, pos and len as numbers, with empty fields reading 0. They
// leave out an empty factor, and with leadingZeroes off, the options line. A factor that does not
// read is written as 0 here, not as 1 as for numeric controls, and no mask is written. Discrete
// indications ignore factor and leadingZeroes and write a mask only as a decimal, so "0x0F" gives
// 0. Names the locale cannot hold leave the bracket and "array:" empty.
TEST_F(Sections, IndicationSection) {
    const WholeCase<IndicationPage> cases[] = {
        {"numeric example", [](IndicationPage &p) { p = Altitude(); },
         Crlf({"[Ind ALT]", "mode: numeric_polling", "offset: 0574", "size: 4", "type: int", "devadr: 1",
               "pos: 0", "len: 5", "factor: 5.000000e-001", "options: 1", ""})},
        {"numeric, empty fields, a mask left from the discrete type, BCD",
         [](IndicationPage &p) {
             p = Altitude();
             p.device = p.position = p.length = p.factor = "";
             p.zeroOffset = "-2.5";
             p.mask = "4";
             p.leadingZeroes = false;
             p.encoding = Encoding::Bcd;
             p.dataType = DataType::Float;
         },
         Crlf({"[Ind ALT]", "mode: numeric_polling", "offset: 0574", "size: 4", "type: float", "devadr: 0",
               "pos: 0", "len: 0", "zero_offset: -2.500000e+000", "encoding: bcd", ""})},
        {"numeric factor not a number",
         [](IndicationPage &p) {
             p = Altitude();
             p.factor = "abc";
         },
         Crlf({"[Ind ALT]", "mode: numeric_polling", "offset: 0574", "size: 4", "type: int", "devadr: 1",
               "pos: 0", "len: 5", "factor: 0.000000e+000", "options: 1", ""})},
        {"discrete", [](IndicationPage &) {},
         Crlf(
             {"[Ind GEAR]", "mode: discrete_polling", "array: 0BE8", "index: 2", "type: int", "pos: 3", ""})},
        {"discrete, mask and BCD",
         [](IndicationPage &p) {
             p.mask = "4";
             p.encoding = Encoding::Bcd;
             p.factor = "2";
             p.leadingZeroes = true;
         },
         Crlf({"[Ind GEAR]", "mode: discrete_polling", "array: 0BE8", "index: 2", "type: int", "pos: 3",
               "mask: 4", "encoding: bcd", ""})},
        {"discrete, mask not decimal", [](IndicationPage &p) { p.mask = "0x0F"; },
         Crlf({"[Ind GEAR]", "mode: discrete_polling", "array: 0BE8", "index: 2", "type: int", "pos: 3",
               "mask: 0", ""})},
        {"empty section name", [](IndicationPage &p) { p.section = ""; },
         Crlf({"[Ind ]", "mode: discrete_polling", "array: 0BE8", "index: 2", "type: int", "pos: 3", ""})},
        {"names not in the locale's character set",
         [](IndicationPage &p) {
             p.section = "H\xC3\xB6he";
             p.offset = "\xE2\x82\xAC";
         },
         Crlf({"[Ind ]", "mode: discrete_polling", "array: ", "index: 2", "type: int", "pos: 3", ""})},
    };
    ExpectWhole(cases, GearLamp, IndicationSectionBody);
}

// The mask calculator gives masks with bit 31 as unsigned decimals; typed here, they keep their bits.
TEST_F(Sections, IndicationMaskOfThirtyTwoBits) {
    // Unlike a control's mask, an indication's mask may be typed signed or unsigned. It is kept
    // when it reads as either 32-bit form and is written as read, so "-1" stays -1 and
    // "+4294967295" loses its sign. A minus on a value only the unsigned form holds, a value
    // beyond both ranges, or trailing text all write 0.
    const PartCase<IndicationPage> cases[] = {
        {"largest signed", [](IndicationPage &p) { p.mask = "2147483647"; },
         "pos: 3\r\nmask: 2147483647\r\n\r\n"},
        {"bit 31 alone", [](IndicationPage &p) { p.mask = "2147483648"; },
         "pos: 3\r\nmask: 2147483648\r\n\r\n"},
        {"every bit", [](IndicationPage &p) { p.mask = "4294967295"; }, "pos: 3\r\nmask: 4294967295\r\n\r\n"},
        {"every bit, with a sign", [](IndicationPage &p) { p.mask = "+4294967295"; },
         "pos: 3\r\nmask: 4294967295\r\n\r\n"},
        {"every bit as -1", [](IndicationPage &p) { p.mask = "-1"; }, "pos: 3\r\nmask: -1\r\n\r\n"},
        {"bit 31 as the smallest signed", [](IndicationPage &p) { p.mask = "-2147483648"; },
         "pos: 3\r\nmask: -2147483648\r\n\r\n"},
        {"beyond 32 bits", [](IndicationPage &p) { p.mask = "4294967296"; }, "pos: 3\r\nmask: 0\r\n\r\n"},
        {"below 32 bits", [](IndicationPage &p) { p.mask = "-2147483649"; }, "pos: 3\r\nmask: 0\r\n\r\n"},
        {"a minus on an unsigned", [](IndicationPage &p) { p.mask = "-4294967295"; },
         "pos: 3\r\nmask: 0\r\n\r\n"},
        {"text after the number", [](IndicationPage &p) { p.mask = "4294967295x"; },
         "pos: 3\r\nmask: 0\r\n\r\n"},
    };
    ExpectPart(cases, GearLamp, IndicationSectionBody);
}

namespace {

AxisPage Throttle() {
    // The default dataref type writes "dataref:" and "type: int", with axis 0 and no centre.
    AxisPage p;
    p.section = "THR";
    p.dataref = "sim/cockpit2/engine/actuators/throttle_ratio";
    p.deviceMax = "1000";
    p.deviceMin = "0";
    p.simMax = "16384";
    p.simMin = "-16384";
    return p;
}

} // namespace

TEST_F(Sections, AxisSection) {
    // Factor and offset come from CalculateAxisCalibration and keep its field padding after the
    // key, hence "factor:    32.76800". Array types write the name under "array:" plus an index
    // that may have leading blanks, so " 7" is 7. An empty dataref type writes nothing at all, not
    // even the blank line.
    const WholeCase<AxisPage> cases[] = {
        {"integer dataref, no centre", [](AxisPage &) {},
         Crlf({"[Axis THR]", "mode: input", "dataref: sim/cockpit2/engine/actuators/throttle_ratio",
               "type: int", "axis: 0", "factor:    32.76800", "offset:    500", ""})},
        {"centre",
         [](AxisPage &p) {
             p.hasCenter = true;
             p.devCenter = "512";
             p.datarefType = DatarefType::DatarefFloat;
             p.axis = 15;
         },
         Crlf({"[Axis THR]", "mode: input", "dataref: sim/cockpit2/engine/actuators/throttle_ratio",
               "type: float", "axis: 15", "factor:    32.76800", "offset:    512", ""})},
        {"array float",
         [](AxisPage &p) {
             p.datarefType = DatarefType::ArrayFloat;
             p.index = " 7";
             p.axis = 3;
         },
         Crlf({"[Axis THR]", "mode: input", "array: sim/cockpit2/engine/actuators/throttle_ratio", "index: 7",
               "type: float", "axis: 3", "factor:    32.76800", "offset:    500", ""})},
        {"empty type: no section", [](AxisPage &p) { p.datarefType = DatarefType::Empty; }, ""},
    };
    ExpectWhole(cases, Throttle, AxisSectionBody);
}

// Fields and numbers read and written as the page does; each case shows in a part of the section.
TEST_F(Sections, AxisFieldsAndCalibration) {
    // The indexes "7 " and "7a" read as 0 because nothing may follow the number. The centre text
    // counts only with hasCenter. Reversed device ends give factor 100 / (0 - 1000) = -0.1 and
    // offset 0 - 100 / -0.1 = 1000. Equal device ends give factor 10 / 0 = inf and offset 500 - 10
    // / inf = 500.
    const PartCase<AxisPage> cases[] = {
        {"centre text ignored without the check box", [](AxisPage &p) { p.devCenter = "512"; },
         "offset:    500\r\n"},
        {"centre checked, empty", [](AxisPage &p) { p.hasCenter = true; }, "offset:      0\r\n"},
        {"array int, index with a trailing blank",
         [](AxisPage &p) {
             p.datarefType = DatarefType::ArrayInt;
             p.index = "7 ";
         },
         "index: 0\r\ntype: int\r\n"},
        {"index followed by a letter",
         [](AxisPage &p) {
             p.datarefType = DatarefType::ArrayInt;
             p.index = "7a";
         },
         "index: 0\r\n"},
        {"device range reversed",
         [](AxisPage &p) {
             p.deviceMax = "0";
             p.deviceMin = "1000";
             p.simMax = "100";
             p.simMin = "0";
         },
         "factor:    -0.10000\r\noffset:   1000\r\n"},
        {"device text edited to letters reads as 0",
         [](AxisPage &p) {
             p.deviceMax = "abc";
             p.deviceMin = "-1000";
             p.simMin = "0";
         },
         "factor:    16.38400\r\noffset:  -1000\r\n"},
        {"range 0: infinite factor",
         [](AxisPage &p) {
             p.deviceMax = p.deviceMin = "500";
             p.simMax = "10";
             p.simMin = "0";
         },
         "factor:         inf\r\noffset:    500\r\n"},
        {"range 0 and equal simulator values: NaN",
         [](AxisPage &p) {
             p.deviceMax = p.deviceMin = "500";
             p.simMax = p.simMin = "0";
         },
         "nan\r\noffset:   "}, // the NaN's sign is the processor's
        {"factor 0 without centre", [](AxisPage &p) { p.simMax = p.simMin = "5"; },
         "factor:     0.00000\r\noffset:   -inf\r\n"},
        {"device values 2^32 - 1 apart",
         [](AxisPage &p) {
             p.deviceMax = "2147483647";
             p.deviceMin = "-2147483648";
             p.simMax = "4294967295";
             p.simMin = "0";
         },
         "factor:     1.00000\r\noffset: -2147483648\r\n"},
        {"names not in the locale's character set",
         [](AxisPage &p) {
             p.section = "\xD0\xAE";
             p.dataref = "sim/\xC3\xBC";
         },
         "[Axis ]\r\nmode: input\r\ndataref: \r\n"},
    };
    ExpectPart(cases, Throttle, AxisSectionBody);
}

// A selection that names no item: nothing selected, or a number past the items. The type and size
// tables take its two lowest bits; everything else reads it as no item.
TEST_F(Sections, SelectionsThatNameNoItem) {
    // Selection 6 keeps its two low bits, 2, in the size and type tables. For cycling, no item is
    // not Limits, so the encoder writes discrete_loop_event. Its empty min, max and increment read
    // 0, and an encoding that names no item writes no encoding line. The same selections give the
    // numeric writer the same size and type.
    const struct {
        int selection;
        std::string size, type;
    } data[] = {{NoSelection, "8", "string"}, {6, "4", "float"}};
    for (const auto &d : data) {
        DiscreteControlPage encoder = GearSwitch();
        encoder.controlType = ControlType::Encoder;
        encoder.cycling = ChoiceItem<Cycling>(d.selection);
        encoder.dataType = ChoiceItem<DataType>(d.selection);
        encoder.dataSize = ChoiceItem<DataSize>(d.selection);
        encoder.encoding = ChoiceItem<Encoding>(d.selection);
        EXPECT_EQ(Crlf({"[Key0018]", "mode: discrete_loop_event", "offset: 0BC0", "size: " + d.size,
                        "type: " + d.type, "min: 0", "max: 0", "increment: 0", ""}),
                  Joined(DiscreteControlSectionBody(encoder)))
            << d.selection;

        NumericControlPage lever = ThrottleLever();
        lever.encoding = encoder.encoding;
        lever.dataType = encoder.dataType;
        lever.dataSize = encoder.dataSize;
        EXPECT_EQ(
            Crlf({"[Key0018]", "mode: numeric_event", "offset: 3110", "type: " + d.type, "size: " + d.size,
                  "control: 725", "factor: 3.202933e+001", "zero_offset: 5.120000e+002", ""}),
            Joined(NumericControlSectionBody(lever)))
            << d.selection;
    }

    // ChoiceCount is the first value past the items. With it, or with nothing selected, the
    // indication and axis writers produce no text.
    for (int selection : {NoSelection, (int)ChoiceCount<IndicationType>()}) {
        IndicationPage lamp = GearLamp();
        lamp.indicType = ChoiceItem<IndicationType>(selection);
        EXPECT_EQ("", Joined(IndicationSectionBody(lamp))) << selection;
    }
    for (int selection : {NoSelection, (int)ChoiceCount<DatarefType>()}) {
        AxisPage throttle = Throttle();
        throttle.datarefType = ChoiceItem<DatarefType>(selection);
        EXPECT_EQ("", Joined(AxisSectionBody(throttle))) << selection;
    }
}

// The locale's character set decides what an offset or a name may hold; in the "C" locale it is ASCII on
// every platform.
TEST_F(SectionsLocale, Local8BitTextKeepsWhatTheLocaleCanWrite) {
    // A text comes back unchanged or empty: one character the locale cannot write empties all of
    // it, so a name is never written with characters dropped.
    EXPECT_EQ("0BC0", Local8BitText("0BC0"));
    EXPECT_EQ("", Local8BitText(""));
    EXPECT_EQ("", Local8BitText("H\xC3\xB6he"));
    EXPECT_EQ("", Local8BitText("\xFF"
                                "abc")); // not UTF-8 at all

    const char *utf8[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8", "de_DE.UTF-8"};
    const char *latin[] = {"de_DE.ISO-8859-1", "de_DE", "German_Germany.1252"};
    // Only LC_CTYPE changes. The first UTF-8 locale found checks text beyond ASCII, and the first
    // Latin one checks that a narrower set keeps some texts and refuses others. The results are
    // the input bytes, so the locale decides only whether a text is kept.
    bool tried = false;
    for (const char *name : utf8)
        if (setlocale(LC_CTYPE, name)) {
            EXPECT_EQ("H\xC3\xB6he \xD0\xAE\xD0\xB3", Local8BitText("H\xC3\xB6he \xD0\xAE\xD0\xB3")) << name;
            EXPECT_EQ("", Local8BitText("\xED\xA0\x80")) << name; // a lone surrogate is no character
            tried = true;
            break;
        }
    for (const char *name : latin)
        if (setlocale(LC_CTYPE, name)) {
            EXPECT_EQ("H\xC3\xB6he", Local8BitText("H\xC3\xB6he")) << name;
            EXPECT_EQ("", Local8BitText("\xD0\xAE\xD0\xB3")) << name; // Cyrillic has no Latin-1 code
            tried = true;
            break;
        }
    // "C" is restored before the skip, because GTEST_SKIP leaves the test body.
    setlocale(LC_ALL, "C");
    if (!tried) GTEST_SKIP() << "no locale but C here";
}

// Users with a German locale write "1.5" too: the hub reads nothing else.
TEST_F(SectionsLocale, NumbersKeepTheirDotInAGermanLocale) {
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252"};
    const char *found = nullptr;
    // setlocale returns null for an unknown name; the first German name it accepts is kept.
    for (const char *name : names)
        if ((found = setlocale(LC_ALL, name))) break;
    if (!found) GTEST_SKIP() << "no German locale here (tools/setup generates de_DE.UTF-8)";
    std::string axis = Joined(AxisSectionBody(Throttle()));
    NumericControlPage num = ThrottleLever();
    num.factor = "0.5";
    std::string numeric = Joined(NumericControlSectionBody(num));
    // Both texts were written under the German locale; the checks need only the results, so "C"
    // comes back first.
    setlocale(LC_ALL, "C");
    EXPECT_NE(std::string::npos, axis.find("factor:    32.76800\r\n")) << axis;
    EXPECT_NE(std::string::npos, numeric.find("factor: 5.000000e-001\r\n")) << numeric;
}

// What the user pastes into tarvik.ini, loaded by the hub's own loader.
namespace {

struct HubLoad {
    // errors is copied from config_errors after the load, and items counts the loaded slots.
    std::string messages; // what the loader printed
    int errors;
    int items;
};

class HubLoadsSections : public CLocale {
  protected:
    // Loads the text as "tarvik.ini", the way the hub loads it at start and on L.
    HubLoad Load(const std::string &text) {
        // The text is written under CONFIG_FILE_NAME for config_load to find; messages is what out
        // captured in the meantime.
        test_support::write_file(CONFIG_FILE_NAME, text);
        capture out(1);
        // config_load returns 1 here even for texts with errors, as the error cases below show;
        // the error count tells them apart.
        EXPECT_EQ(1, config_load(""));
        HubLoad load;
        load.errors = config_errors;
        load.messages = out.text();
        load.items = 0;
        // Items are counted up to the first slot whose mode is MODE_NOP, and at most
        // CONFIG_ITEMS_MAX.
        while (load.items < CONFIG_ITEMS_MAX && config_items[load.items].mode != MODE_NOP)
            load.items++;
        return load;
    }
    scratch_dir dir_; // the hub's log file goes here
};

} // namespace

// Values land in enci[0] and enci[1]. Min, max and increment go to the integer fields for integer
// types and to the float fields for TYPE_FLOAT, while the others stay 0. The first section is
// "[KEY0001]" in upper case and the writer's is "[Key0018]", and both load, so item 1 is the
// page's. A mask of 4294967295 loads as every bit set.
TEST_F(HubLoadsSections, DiscreteControlSectionsLoadAsTheItemsThePageDescribed) {
    struct Case {
        const char *name;
        std::function<void(DiscreteControlPage &)> set;
        int mode, type, size;
        int32_t value0, value1;
        uint32_t mask;
        int encoding;
        int32_t min, max, increment;
        float minf, maxf, incf;
    } cases[] = {
        {"two-state", [](DiscreteControlPage &) {}, MODE_DISCRETE_EVENT, TYPE_INT, 2, 0, 1, 0, ENC_DEC, 0, 0,
         0, 0, 0, 0},
        {"one-state, unsigned, 4 bytes, every mask bit",
         [](DiscreteControlPage &p) {
             p.controlType = ControlType::Spst;
             p.dataType = DataType::UnsignedInteger;
             p.dataSize = DataSize::Bytes4;
             p.value1 = "5";
             p.mask = "4294967295";
         },
         MODE_DISCRETE_EVENT, TYPE_UINT, 4, 0, 5, 0xFFFFFFFFu, ENC_DEC, 0, 0, 0, 0, 0, 0},
        {"two-state with a mask, one byte",
         [](DiscreteControlPage &p) {
             p.dataSize = DataSize::Bytes1;
             p.value0 = "-7";
             p.value1 = "16383";
             p.mask = "12";
         },
         MODE_DISCRETE_EVENT, TYPE_INT, 1, -7, 16383, 12, ENC_DEC, 0, 0, 0, 0, 0, 0},
        {"encoder with limits in BCD",
         [](DiscreteControlPage &p) {
             p.controlType = ControlType::Encoder;
             p.cycling = Cycling::Limits;
             p.min = "0";
             p.max = "359";
             p.increment = "1";
             p.encoding = Encoding::Bcd;
         },
         MODE_DISCRETE_LIMIT_EVENT, TYPE_INT, 2, 0, 0, 0, ENC_BCD, 0, 359, 1, 0, 0, 0},
        {"cyclic button looping over floats",
         [](DiscreteControlPage &p) {
             p.controlType = ControlType::CyclicSpst;
             p.dataType = DataType::Float;
             p.dataSize = DataSize::Bytes4;
             p.min = "-10";
             p.max = "10";
             p.increment = "2";
         },
         MODE_DISCRETE_LOOP_EVENT, TYPE_FLOAT, 4, 0, 0, 0, ENC_DEC, 0, 0, 0, -10.0f, 10.0f, 2.0f},
    };
    for (const Case &c : cases) {
        DiscreteControlPage page = GearSwitch();
        c.set(page);
        // After another section and with a comment block, as a result text grows.
        std::string text = "[KEY0001]\r\nmode: discrete_event\r\n\r\n" +
                           Crlf({"#############", "# Gear lever", "# left panel", "#############"}) +
                           Joined(DiscreteControlSectionBody(page));
        HubLoad load = Load(text);
        // The exact messages show that the comment block and the writer's "size:2" draw no
        // complaint.
        EXPECT_EQ("Config file loading\nConfig loaded with no errors\n", load.messages) << c.name;
        EXPECT_EQ(0, load.errors) << c.name;
        // ASSERT ends the whole test, so config_items[1] is read only after two items loaded.
        ASSERT_EQ(2, load.items) << c.name;
        const config_item &item = config_items[1];
        EXPECT_EQ(18, item.id) << c.name;
        EXPECT_EQ(c.mode, item.mode) << c.name;
        EXPECT_EQ(0xBC0u, item.offset) << c.name;
        EXPECT_EQ(c.size, item.size) << c.name;
        EXPECT_EQ(c.type, item.type) << c.name;
        EXPECT_EQ(c.value0, item.enci[0]) << c.name;
        EXPECT_EQ(c.value1, item.enci[1]) << c.name;
        EXPECT_EQ(c.mask, item.mask) << c.name;
        EXPECT_EQ(c.encoding, item.encoding) << c.name;
        EXPECT_EQ(c.min, item.mini) << c.name;
        EXPECT_EQ(c.max, item.maxi) << c.name;
        EXPECT_EQ(c.increment, item.inci) << c.name;
        EXPECT_EQ(c.minf, item.minf) << c.name;
        EXPECT_EQ(c.maxf, item.maxf) << c.name;
        EXPECT_EQ(c.incf, item.incf) << c.name;
    }
}

// factor and zoffset are floats in the item, so EXPECT_FLOAT_EQ compares 32.02933, read from
// "3.202933e+001", within float precision. An empty factor or zero offset writes no line and loads
// as 0. Without the 3110 offset no control line is written, and control stays 0.
TEST_F(HubLoadsSections, NumericControlSectionsLoadAsTheItemsThePageDescribed) {
    struct Case {
        const char *name;
        std::function<void(NumericControlPage &)> set;
        uint32_t offset;
        int type, size;
        int32_t control;
        float factor, zoffset;
        int encoding;
    } cases[] = {
        {"throttle lever sending a control", [](NumericControlPage &) {}, 0x3110, TYPE_INT, 8, 725, 32.02933f,
         512.0f, ENC_DEC},
        {"unsigned, one byte, BCD, no scaling",
         [](NumericControlPage &p) {
             p.offset = "0BC0";
             p.dataType = DataType::UnsignedInteger;
             p.dataSize = DataSize::Bytes1;
             p.factor = p.zeroOffset = "";
             p.encoding = Encoding::Bcd;
         },
         0xBC0, TYPE_UINT, 1, 0, 0.0f, 0.0f, ENC_BCD},
        {"typed scaling",
         [](NumericControlPage &p) {
             p.offset = "66C2";
             p.dataType = DataType::Float;
             p.dataSize = DataSize::Bytes4;
             p.factor = "2.5";
             p.zeroOffset = "-512";
         },
         0x66C2, TYPE_FLOAT, 4, 0, 2.5f, -512.0f, ENC_DEC},
    };
    for (const Case &c : cases) {
        NumericControlPage page = ThrottleLever();
        c.set(page);
        // The comment block adds no item, so the page's item is slot 0.
        HubLoad load = Load(Crlf({"###########", "# Throttle", "###########"}) +
                            Joined(NumericControlSectionBody(page)));
        EXPECT_EQ("Config file loading\nConfig loaded with no errors\n", load.messages) << c.name;
        EXPECT_EQ(0, load.errors) << c.name;
        ASSERT_EQ(1, load.items) << c.name;
        const config_item &item = config_items[0];
        EXPECT_EQ(18, item.id) << c.name;
        EXPECT_EQ(MODE_NUMERIC_EVENT, item.mode) << c.name;
        EXPECT_EQ(c.offset, item.offset) << c.name;
        EXPECT_EQ(c.type, item.type) << c.name;
        EXPECT_EQ(c.size, item.size) << c.name;
        EXPECT_EQ(c.control, item.control) << c.name;
        EXPECT_FLOAT_EQ(c.factor, item.factor) << c.name;
        EXPECT_FLOAT_EQ(c.zoffset, item.zoffset) << c.name;
        EXPECT_EQ(c.encoding, item.encoding) << c.name;
    }
}

// The hub reads lines of at most 199 characters; a longer remark stays a comment, whatever it holds.
TEST_F(HubLoadsSections, LongRemarksStayComments) {
    // The remark holds "size: 1 = 2". If the loader read part of a long line as a line of its own,
    // the size or the error count would change; size 2 with no errors shows each long line stays
    // one comment.
    const std::string remark = std::string(250, 'x') + " size: 1 = 2";
    const std::string frame(266, '#'); // the longer line, a blank and the remark, has 263 characters
    HubLoad load = Load(Crlf({frame, "# " + remark, "#  " + remark, frame}) +
                        Joined(DiscreteControlSectionBody(GearSwitch())));
    EXPECT_EQ("Config file loading\nConfig loaded with no errors\n", load.messages);
    ASSERT_EQ(1, load.items);
    EXPECT_EQ(2, config_items[0].size);
}

// The hub does not know four of the indication writer's keys; it reports each and keeps the rest.
TEST_F(HubLoadsSections, IndicationSectionsLoadWithTheAnnouncedUnknownKeys) {
    IndicationPage numeric = Altitude();
    numeric.zeroOffset = "-100";
    HubLoad load = Load(Joined(IndicationSectionBody(numeric)));
    EXPECT_EQ(2, load.errors);
    EXPECT_EQ("Config file loading\n"
              "Line 6: Error! Unknown keyword: DEVADR\n"
              "Line 11: Error! Unknown keyword: OPTIONS\n"
              "Config loaded with errors, press any key to exit",
              load.messages);
    ASSERT_EQ(1, load.items);
    const config_item &a = config_items[0];
    EXPECT_EQ(0, a.id);
    EXPECT_EQ(MODE_NUMERIC_POLLING, a.mode);
    EXPECT_EQ(0x574u, a.offset);
    EXPECT_EQ(4, a.size);
    EXPECT_EQ(TYPE_INT, a.type);
    EXPECT_EQ(0, a.dev); // "devadr" was refused
    EXPECT_EQ(0, a.pos);
    EXPECT_EQ(5, a.len);
    EXPECT_EQ(0.5f, a.factor);
    EXPECT_EQ(-100.0f, a.zoffset);
    EXPECT_EQ(0, a.opt); // so was "options"

    IndicationPage lamp = GearLamp();
    lamp.mask = "4";
    lamp.encoding = Encoding::Bcd;
    load = Load(Crlf({"############", "# Gear lamp", "############"}) + Joined(IndicationSectionBody(lamp)));
    EXPECT_EQ(2, load.errors); // after the three lines of the comment block
    EXPECT_NE(std::string::npos, load.messages.find("Line 6: Error! Unknown keyword: ARRAY\n"));
    EXPECT_NE(std::string::npos, load.messages.find("Line 7: Error! Unknown keyword: INDEX\n"));
    ASSERT_EQ(1, load.items);
    const config_item &b = config_items[0];
    EXPECT_EQ(MODE_DISCRETE_POLLING, b.mode);
    EXPECT_EQ(0u, b.offset); // carried by "array", which the hub does not read
    EXPECT_EQ(0, b.size);
    EXPECT_EQ(TYPE_INT, b.type);
    EXPECT_EQ(3, b.pos);
    EXPECT_EQ(4u, b.mask);
    EXPECT_EQ(ENC_BCD, b.encoding);
}

// Whatever form the mask was typed in, the hub reads the bits the user meant; one that is no 32-bit
// number is written as 0, which the hub reads as no mask.
TEST_F(HubLoadsSections, IndicationMasksLoadWithTheBitsTyped) {
    // The writer keeps "-1" and "-2147483648" as typed, and the hub reads each as its 32-bit
    // pattern. Texts the writer turns into 0 load with no mask bits.
    const struct {
        const char *mask;
        uint32_t bits;
    } cases[] = {
        {"4", 4u},
        {"2147483647", 0x7FFFFFFFu},
        {"2147483648", 0x80000000u},
        {"4294967295", 0xFFFFFFFFu},
        {"-1", 0xFFFFFFFFu},
        {"-2147483648", 0x80000000u},
        {"4294967296", 0u},
        {"abc", 0u},
    };
    for (const auto &c : cases) {
        IndicationPage lamp = GearLamp();
        lamp.mask = c.mask;
        HubLoad load = Load(Joined(IndicationSectionBody(lamp)));
        EXPECT_EQ(2, load.errors) << c.mask; // "array" and "index", as ever
        ASSERT_EQ(1, load.items) << c.mask;
        EXPECT_EQ(c.bits, config_items[0].mask) << c.mask;
    }
}

TEST_F(HubLoadsSections, AxisSectionsAreAnUnknownSectionToTheHub) {
    AxisPage page = Throttle();
    page.datarefType = DatarefType::ArrayFloat;
    page.index = "2";
    std::string text = "[KEY0001]\r\nmode: discrete_event\r\n\r\n" +
                       Crlf({"###########", "# Throttle", "###########"}) + Joined(AxisSectionBody(page));
    HubLoad load = Load(text);
    EXPECT_EQ(7, load.errors); // the comment block and the section line are no error
    std::string expected = "Config file loading\n";
    for (int line = 8; line <= 14; line++)
        expected += "Line " + std::to_string(line) + ": Error! Unknown section name: AXIS THR\n";
    EXPECT_EQ(expected + "Config loaded with errors, press any key to exit", load.messages);
    EXPECT_EQ(1, load.items);

    // Each of those lines is refused, so the reader reports the first of them.
    capture quiet(1);
    config_load_start();
    // The same text, read from memory with config_handler after config_load_start, gives the line
    // that the file load reported first.
    EXPECT_EQ(8, ini_read_text(text.c_str(), config_handler, nullptr, nullptr));
}
