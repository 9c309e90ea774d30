// The configuration text that the helper's "Add ... section" buttons append to "Result section for ini
// file": the control, indication and axis sections, composed from the values a page's controls hold,
// and the rules of the comment block made from "Remarks" ahead of them. No window and no I/O here: the
// dialog's handlers read their controls into the page records below (texts as UTF-8, selections as the
// controls report them), append the comment block, call the writer and append its pieces to the result
// text one by one, in order.
//
// Every line ends with "\r\n", the users' line end in the hub's "tarvik.ini". Numbers are written with
// "." whatever the locale, so the text reads the same on every machine.
#pragma once

#include "choices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What "Remarks" holds when the dialog opens; a Remarks text that still begins with it is left out of
// the control and indication sections.
extern const char RemarksPlaceholder[];

// The words and sizes the items of "Data[Offset] type" and "Data[Offset] size" stand for; every writer
// indexes them with the selection's two lowest bits.
extern const char *const TypeNames[4];
extern const int SizeValues[4];

// The pieces a writer appends, in order; their concatenation is the text the user sees.
typedef std::vector<std::string> SectionPieces;

// "DiscrCtrls": the fields "Add control section" reads there.
struct DiscreteControlPage {
    std::string evId;   // "EvID(decimal)"
    std::string offset; // "    Offset", as typed
    DataType dataType = DataType::Integer;
    DataSize dataSize = DataSize::Bytes2;
    ControlType controlType = ControlType::Spdt;
    std::string value0; // "0:"
    std::string value1; // "1:"
    std::string min, max, increment;
    std::string mask; // "Mask:"
    Encoding encoding = Encoding::Normal;
    Cycling cycling = Cycling::Loop;
};

// "NumCtrls": the fields its "Add control section" reads.
struct NumericControlPage {
    std::string evId; // "EvId(decimal)"
    std::string offset;
    DataType dataType = DataType::Integer;
    DataSize dataSize = DataSize::Bytes2;
    std::string controlId;  // "ControlID", read whether the field is enabled or not
    std::string factor;     // "    factor"
    std::string zeroOffset; // "    zero offset"
    Encoding encoding = Encoding::Normal;
};

// "Indication": the fields "Add indication \nsection" reads.
struct IndicationPage {
    IndicationType indicType = IndicationType::Discrete;
    std::string section; // "[section name]"
    std::string offset;
    DataType dataType = DataType::Integer;
    DataSize dataSize = DataSize::Bytes2;
    Encoding encoding = Encoding::Normal;
    std::string device;         // "*Device:"
    std::string position;       // "**Position:"
    std::string length;         // "Length:"
    std::string factor;         // "Factor:"
    std::string zeroOffset;     // "Zero Offset:"
    std::string mask;           // "Mask:"
    bool leadingZeroes = false; // "Show leading zeroes"
};

// "Axes": the fields "Add axis section" reads.
struct AxisPage {
    DatarefType datarefType = DatarefType::DatarefInt;
    int axis = 0;        // "Axis" selection, 0 to AxisCount - 1
    std::string dataref; // "Dataref", the simulator variable's name
    std::string section; // "[section name]"
    std::string index;   // "Index:"
    std::string deviceMax, devCenter, deviceMin;
    std::string simMax, simMin;
    bool hasCenter = false; // "Has center:"
};

// The comment block's rules, which the dialog follows as it writes the block from "Remarks".
// The length in characters of the longest line; 0 when there is no line.
int LongestLineLength(const std::vector<std::string> &lines);
// What AppendCharLine appends: count copies of c and "\r\n" ("\r\n" alone for a count of 0 or less).
std::string CharLine(char c, int count);
// Whether Remarks whose longest line has longestLine characters get a comment block: not without a
// character, nor, with the placeholder test on, while the text still begins with the placeholder.
bool HasCommentBlock(const std::string &remarks, int longestLine, bool placeholderTest);
// The number of '#' in the comment block's frame: one more than its longest "# " line.
int CommentFrameWidth(int longestLine);
// One Remarks line inside the frame.
std::string CommentLine(const std::string &line);

// The text of an offset, a section or variable name or a control number on its way through the C
// library's 8-bit conversion in the current locale: unchanged when the locale's character set has
// every character of it, else empty. In the "C" locale that set is ASCII on every platform.
std::string Local8BitText(const std::string &text);

// The writers: each page's section, which its button appends after the comment block (the dialog
// writes the block from the text controls themselves).
SectionPieces DiscreteControlSectionBody(const DiscreteControlPage &page);
SectionPieces NumericControlSectionBody(const NumericControlPage &page);
SectionPieces IndicationSectionBody(const IndicationPage &page);
SectionPieces AxisSectionBody(const AxisPage &page);
