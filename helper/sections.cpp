/*
 * Builds the hub's configuration sections as ordered text pieces from the page records the dialog
 * fills, plus the small rules of the Remarks comment block. Each writer reads numbers from the
 * page's texts and maps selections to words and sizes through tables indexed by the selection's
 * two lowest bits. Names and offsets pass through Local8BitText, which empties any text the
 * current locale cannot convert. The control and indication writers end a section with a lone
 * "\r\n" piece, while the axis writer puts that blank line inside its one piece.
 */
#include "sections.h"

#include "numbers.h"

#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

// HasCommentBlock compares only the start of Remarks with this, so text typed after the
// placeholder still counts as the placeholder.
const char RemarksPlaceholder[] = "Some comment (remove all to omit comments)";

const char *const TypeNames[4] = {"int", "uint", "float", "string"};
const int SizeValues[4] = {1, 2, 4, 8};
// The two lowest bits pick an entry: one entry per item, and four of them.
static_assert(std::size(TypeNames) == ChoiceCount<DataType>() && ChoiceCount<DataType>() == 4,
              "one type word per item of \"Data[Offset] type\"");
static_assert(std::size(SizeValues) == ChoiceCount<DataSize>() && ChoiceCount<DataSize>() == 4,
              "one size per item of \"Data[Offset] size\"");

namespace {

// Indexed by ChoiceIndex of Cycling, so the order must follow Cycling's items; the assertion below
// checks only the count.
const char *const CyclingModes[] = {"discrete_loop_event", "discrete_limit_event"};
static_assert(std::size(CyclingModes) == ChoiceCount<Cycling>(), "one mode per item of \"Cycling options\"");
// AxisSectionBody indexes this with ChoiceIndex of the dataref type, and only for its four named
// cases.
const char *const AxisTypeNames[] = {"", "int", "float", "int", "float"};
static_assert(std::size(AxisTypeNames) == ChoiceCount<DatarefType>(),
              "one word per item of \"Dataref type\"");

const char *TypeName(DataType type) {
    // The mask keeps any index within the four entries: index 5 gives entry 1, "uint".
    return TypeNames[ChoiceIndex(type) & 3];
}

int SizeValue(DataSize size) {
    // Index 2 gives entry 2, a size of 4.
    return SizeValues[ChoiceIndex(size) & 3];
}

std::string Format(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Only integers and texts go through here: printf writes them alike in every locale.
std::string Format(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // The first pass, with a null buffer and size 0, only measures and uses up args, so the copy
    // `again` feeds the second pass. A negative n, for an encoding error, gives an empty string.
    int n = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? (size_t)n : 0, '\0');
    // n + 1 leaves room for the terminating zero, which lands on the string's own terminator slot.
    if (n > 0) vsnprintf(&text[0], (size_t)n + 1, format, again);
    va_end(again);
    return text;
}

int32_t SignedOr0(const std::string &text) {
    // The read's result is not checked, so whatever ReadLong32 leaves in the value, starting from
    // 0, is what gets written.
    int32_t value = 0;
    ReadLong32(text, value);
    return value;
}

// An indication's mask as the hub reads it: 32 bits from a decimal. A signed 32-bit number is written
// as it always was; the mask calculator gives masks with bit 31 as unsigned decimals up to 4294967295,
// which are written as typed, since the hub reads them as the same bits. Any other text is 0.
std::string MaskNumber(const std::string &text) {
    int32_t value = 0;
    // The signed read comes first, so "-1" stays "-1", while "4294967295", past int32, goes on to
    // the unsigned read.
    if (ReadLong32(text, value)) return Format("%d", value);
    uint32_t bits = 0;
    if (ReadULong32(text, bits)) return Format("%u", (unsigned)bits);
    return "0";
}

double DoubleOr(const std::string &text, double fallback) {
    double value = fallback;
    ReadDouble(text, value);
    return value;
}

bool BeginsWith(const std::string &text, const char *head) {
    // A text shorter than head compares unequal, so it never counts as beginning with it.
    return text.compare(0, strlen(head), head) == 0;
}

// The next code point of a UTF-8 text; false for a malformed sequence (wx hands over only well-formed
// text, but nothing here relies on it).
bool NextCodePoint(const std::string &text, size_t &i, char32_t &cp) {
    // Callers keep i below text.size(); on success i points at the next sequence's first byte.
    unsigned char c = (unsigned char)text[i++];
    int more;
    if (c < 0x80) {
        cp = c;
        return true;
    } else if (c >= 0xC2 && c <= 0xDF) {
        cp = c & 0x1F, more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        cp = c & 0x0F, more = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
        cp = c & 0x07, more = 3;
    } else {
        return false;
    }
    for (; more > 0; more--, i++) {
        if (i >= text.size() || ((unsigned char)text[i] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | ((unsigned char)text[i] & 0x3F);
    }
    // Overlong forms, surrogates and numbers past Unicode are not characters.
    if ((cp < 0x800 && c >= 0xE0) || (cp < 0x10000 && c >= 0xF0) || (cp >= 0xD800 && cp <= 0xDFFF) ||
        cp > 0x10FFFF)
        return false;
    return true;
}

size_t CharacterCount(const std::string &text) {
    size_t n = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), so "é" counts once and a stray
    // malformed byte counts as one character.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) n++;
    return n;
}

} // namespace

int LongestLineLength(const std::vector<std::string> &lines) {
    size_t longest = 0;
    for (const std::string &line : lines)
        if (CharacterCount(line) > longest) longest = CharacterCount(line);
    // Clamped so that a line longer than INT_MAX characters cannot wrap to a negative width.
    return longest > INT_MAX ? INT_MAX : (int)longest;
}

std::string CharLine(char c, int count) {
    return std::string(count > 0 ? (size_t)count : 0, c) + "\r\n";
}

bool HasCommentBlock(const std::string &remarks, int longestLine, bool placeholderTest) {
    return longestLine > 0 && !(placeholderTest && BeginsWith(remarks, RemarksPlaceholder));
}

int CommentFrameWidth(int longestLine) {
    // Two characters for "# " and one more: a longest line of 10 gives 13. The test keeps the
    // addition from overflowing.
    return longestLine > INT_MAX - 3 ? INT_MAX : longestLine + 3;
}

std::string CommentLine(const std::string &line) {
    return "# " + line + "\r\n";
}

std::string Local8BitText(const std::string &text) {
    // Passing nullptr only queries the locale and leaves it unchanged.
    const char *ctype = setlocale(LC_CTYPE, nullptr);
    bool plainC = ctype == nullptr || strcmp(ctype, "C") == 0 || strcmp(ctype, "POSIX") == 0;
    std::mbstate_t state{};
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        if (!NextCodePoint(text, i, cp)) return "";
        // ASCII converts in every locale, so it needs no check.
        if (cp < 0x80) continue;
        // glibc's "C" locale knows only ASCII while msvcrt's passes Latin-1 through: ASCII on both.
        if (plainC || cp > (char32_t)WCHAR_MAX) return "";
        char bytes[MB_LEN_MAX];
        // Only the success of the conversion matters; the converted bytes are dropped, and the
        // UTF-8 text itself is returned. The shift state carries from one character to the next.
        if (wcrtomb(bytes, (wchar_t)cp, &state) == (size_t)-1) return "";
    }
    return text;
}

SectionPieces DiscreteControlSectionBody(const DiscreteControlPage &page) {
    // Written with %04d: "12" gives "[Key0012]", and "-5" gives "[Key-005]".
    int32_t evId = SignedOr0(page.evId);
    std::string offset = Local8BitText(page.offset);
    const char *type = TypeName(page.dataType);
    int size = SizeValue(page.dataSize);
    // Whatever is not "Limits" loops.
    const Cycling cycling = page.cycling == Cycling::Limits ? Cycling::Limits : Cycling::Loop;
    const char *cyclingMode = CyclingModes[ChoiceIndex(cycling)];

    std::string section;
    // Any other control type writes no header, yet mask, encoding and the blank line are still
    // appended.
    switch (page.controlType) {
    case ControlType::Spdt:
        section = Format("[Key%04d]\r\nmode: discrete_event\r\noffset: %s\r\nsize:%d\r\ntype: %s\r\n0: %d\r\n"
                         "1: %d\r\n",
                         evId, offset.c_str(), size, type, SignedOr0(page.value0), SignedOr0(page.value1));
        break;
    case ControlType::CyclicSpst:
    case ControlType::Encoder:
        section =
            Format("[Key%04d]\r\nmode: %s\r\noffset: %s\r\nsize: %d\r\ntype: %s\r\nmin: %d\r\nmax: %d\r\n"
                   "increment: %d\r\n",
                   evId, cyclingMode, offset.c_str(), size, type, SignedOr0(page.min), SignedOr0(page.max),
                   SignedOr0(page.increment));
        break;
    case ControlType::Spst:
        section =
            Format("[Key%04d]\r\nmode: discrete_event\r\noffset: %s\r\nsize: %d\r\ntype: %s\r\n1: %d\r\n",
                   evId, offset.c_str(), size, type, SignedOr0(page.value1));
        break;
    default: break;
    }

    SectionPieces pieces;
    if (!section.empty()) pieces.push_back(section);
    if (!IsEmptyText(page.mask)) {
        uint32_t mask = 0;
        // Here the mask is read only as an unsigned number and written with %u, and the read's
        // result is not checked.
        ReadULong32(page.mask, mask);
        pieces.push_back(Format("mask: %u\r\n", (unsigned)mask));
    }
    if (page.encoding == Encoding::Bcd) pieces.push_back("encoding: bcd\r\n");
    pieces.push_back("\r\n");
    return pieces;
}

SectionPieces NumericControlSectionBody(const NumericControlPage &page) {
    SectionPieces pieces;
    std::string offset = Local8BitText(page.offset);
    // The offset written here and tested below is the converted one, so an offset the locale
    // cannot convert writes empty and never matches "3110".
    pieces.push_back(Format("[Key%04d]\r\nmode: numeric_event\r\noffset: %s\r\ntype: %s\r\nsize: %d\r\n",
                            SignedOr0(page.evId), offset.c_str(), TypeName(page.dataType),
                            SizeValue(page.dataSize)));
    // Offset 3110 sends the simulator the control whose number stands in "ControlID".
    if (BeginsWith(offset, "3110") && !IsEmptyText(page.controlId))
        pieces.push_back("control: " + Local8BitText(page.controlId) + "\r\n");
    // An unreadable factor is written as 1, and an unreadable zero offset below as 0.
    if (!IsEmptyText(page.factor))
        pieces.push_back("factor: " + FormatExponent(DoubleOr(page.factor, 1.0)) + "\r\n");
    if (!IsEmptyText(page.zeroOffset))
        pieces.push_back("zero_offset: " + FormatExponent(DoubleOr(page.zeroOffset, 0.0)) + "\r\n");
    if (page.encoding == Encoding::Bcd) pieces.push_back("encoding: bcd\r\n");
    pieces.push_back("\r\n");
    return pieces;
}

SectionPieces IndicationSectionBody(const IndicationPage &page) {
    std::string name = Local8BitText(page.section);
    std::string offset = Local8BitText(page.offset);
    const char *type = TypeName(page.dataType);
    int size = SizeValue(page.dataSize);

    SectionPieces pieces;
    // An indication type that is neither Discrete nor Numeric gives no pieces at all, not even the
    // blank line.
    if (page.indicType == IndicationType::Discrete) {
        pieces.push_back(Format("[Ind %s]\r\nmode: discrete_polling\r\narray: %s\r\nindex: %d\r\ntype: %s\r\n"
                                "pos: %d\r\n",
                                name.c_str(), offset.c_str(), size, type, SignedOr0(page.position)));
        if (!IsEmptyText(page.mask)) pieces.push_back("mask: " + MaskNumber(page.mask) + "\r\n");
        if (page.encoding == Encoding::Bcd) pieces.push_back("encoding: bcd\r\n");
        pieces.push_back("\r\n");
    } else if (page.indicType == IndicationType::Numeric) {
        pieces.push_back(Format("[Ind %s]\r\nmode: numeric_polling\r\noffset: %s\r\nsize: %d\r\ntype: %s\r\n"
                                "devadr: %d\r\npos: %d\r\nlen: %d\r\n",
                                name.c_str(), offset.c_str(), size, type, SignedOr0(page.device),
                                SignedOr0(page.position), SignedOr0(page.length)));
        if (!IsEmptyText(page.factor))
            pieces.push_back("factor: " + FormatExponent(DoubleOr(page.factor, 0.0)) + "\r\n");
        if (!IsEmptyText(page.zeroOffset))
            pieces.push_back("zero_offset: " + FormatExponent(DoubleOr(page.zeroOffset, 0.0)) + "\r\n");
        // The hub's option 1 turns on leading zeroes; no other option value is written.
        if (page.leadingZeroes) pieces.push_back(Format("options: %d\r\n", 1));
        if (page.encoding == Encoding::Bcd) pieces.push_back("encoding: bcd\r\n");
        pieces.push_back("\r\n");
    }
    return pieces;
}

SectionPieces AxisSectionBody(const AxisPage &page) {
    // The calibration gets the page's raw texts, and its factor and offset come back as ready-made
    // texts that are written as they stand.
    AxisCalibrationInput in;
    in.deviceMax = page.deviceMax;
    in.devCenter = page.devCenter;
    in.deviceMin = page.deviceMin;
    in.simMax = page.simMax;
    in.simMin = page.simMin;
    in.hasCenter = page.hasCenter;
    AxisCalibrationTexts c = CalculateAxisCalibration(in);
    std::string name = Local8BitText(page.section);
    std::string variable = Local8BitText(page.dataref);
    const int type = ChoiceIndex(page.datarefType);

    SectionPieces pieces;
    switch (page.datarefType) {
    case DatarefType::DatarefInt:
    case DatarefType::DatarefFloat:
        pieces.push_back(
            Format("[Axis %s]\r\nmode: input\r\ndataref: %s\r\ntype: %s\r\naxis: %d\r\nfactor: %s\r\n"
                   "offset: %s\r\n\r\n",
                   name.c_str(), variable.c_str(), AxisTypeNames[type], page.axis, c.factor.c_str(),
                   c.offset.c_str()));
        break;
    case DatarefType::ArrayInt:
    case DatarefType::ArrayFloat:
        pieces.push_back(
            Format("[Axis %s]\r\nmode: input\r\narray: %s\r\nindex: %d\r\ntype: %s\r\naxis: %d\r\n"
                   "factor: %s\r\noffset: %s\r\n\r\n",
                   name.c_str(), variable.c_str(), SignedOr0(page.index), AxisTypeNames[type], page.axis,
                   c.factor.c_str(), c.offset.c_str()));
        break;
    default: break; // the empty item, or no selection: no section
    }
    return pieces;
}
