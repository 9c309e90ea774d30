// The helper's frame road without a port or a dialog: received bytes taken into frames on both roads,
// decoded, and turned into what the dialog shows; the poll timer's cycle, its test frames, the test data
// placement, the watchdog and what the output grids mirror.
#include "frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// One road's frame buffer, as the reader thread keeps it.
struct FrameBuffer {
    // The frame text kept from one block to the next; the tests show the take functions never let
    // it grow past 1000 characters, whatever the road.
    char text[FrameBufferSize];
    // How many characters of text are held; the take functions move it on, and the tests read it
    // after a block to see where the text stands.
    int length;
};

// Both roads share the buffer and the item list, so a test can run the same bytes through either
// road by one flag and compare what comes out.
void Take(bool udp, FrameBuffer &f, const std::string &block, std::vector<ReceivedItem> &items) {
    if (udp)
        TakeUdpBlock(f.text, f.length, block.data(), (int)block.size(), items);
    else
        TakeSerialBlock(f.text, f.length, block.data(), (int)block.size(), items);
}

// The texts of the frame ends and "!" that the blocks give, "!" as "!".
std::vector<std::string> Assemble(bool udp, const std::vector<std::string> &blocks,
                                  FrameBuffer *keep = nullptr) {
    // Without keep, the static buffer is emptied at each call (next lines), so no call sees the
    // text of one before; with keep, the caller's buffer carries the text and can be looked at
    // afterwards.
    static FrameBuffer frame;
    FrameBuffer &f = keep ? *keep : frame;
    if (!keep) f = FrameBuffer{};
    std::vector<std::string> out;
    for (const std::string &block : blocks) {
        // Items are collected per block, but all blocks of one call share f: that is how "{80"
        // then "12}" gives the single item "8012".
        std::vector<ReceivedItem> items;
        Take(udp, f, block, items);
        for (const ReceivedItem &item : items)
            out.push_back(item.kind == ReceivedItem::Ack ? "!" : item.text);
    }
    return out;
}

// Everything the items of these blocks print, in order, with the colours as <n>.
std::string Console(bool udp, const std::string &bytes, const DisplayContext &context) {
    // A fresh, zeroed buffer: each Console call starts with no text, so an earlier test cannot
    // leave a frame in progress.
    FrameBuffer frame{};
    std::vector<ReceivedItem> items;
    Take(udp, frame, bytes, items);
    std::string out;
    for (const ReceivedItem &item : items) {
        // The display function must match the road, because the UDP texts carry a two-character
        // source id in front that the serial ones do not.
        FrameDisplay d = udp ? UdpDisplay(item, context) : SerialDisplay(item, context);
        for (const ConsoleLine &line : d.console) {
            // A colour is written as <n> before the text it opens and after the text it closes,
            // e.g. "<14>{8012}  18\n<7>".
            if (line.colour != ColourNone) out += "<" + std::to_string(line.colour) + ">";
            out += line.text;
            if (line.colourAfter != ColourNone) out += "<" + std::to_string(line.colourAfter) + ">";
        }
    }
    return out;
}

// The item is built as a frame end directly, without assembly, so any text can be shown, including
// an empty one or one of a length no frame would reach.
FrameDisplay ShowOne(bool udp, const std::string &text, const DisplayContext &context) {
    ReceivedItem item{ReceivedItem::FrameEnd, text};
    return udp ? UdpDisplay(item, context) : SerialDisplay(item, context);
}

// An unset field means the dialog leaves that control as it is; "(unchanged)" keeps that apart
// from an empty text.
std::string Or(const std::optional<std::string> &field) {
    return field ? *field : "(unchanged)";
}

} // namespace

// Each case gives the blocks in order and the items expected, with "!" standing for an
// acknowledgement; e.g. "{812}45}" gives "812" and then "81245", since the text is kept after "}"
// and later bytes are added to it.
TEST(HelperFrameAssembly, SerialRoad) {
    struct Case {
        const char *name;
        std::vector<std::string> blocks;
        std::vector<std::string> items;
    } cases[] = {
        {"one frame", {"{8012}"}, {"8012"}},
        {"split over two blocks, processed once", {"{80", "12}"}, {"8012"}},
        {"! between frames, frame in progress kept", {"{80!12}!"}, {"!", "8012", "!"}},
        {"detection answer", {"!{F05}"}, {"!", "F05"}},
        {"a lone } processes the text again", {"{812}", "}"}, {"812", "812"}},
        {"bytes after } join the old text", {"{812}45}"}, {"812", "81245"}},
        {"NUL, CR and LF are characters", {"{8\0\r\n}"s}, {"8\0\r\n"s}},
        {"bytes before any { count too", {"xy}"}, {"xy"}},
        {"{ starts over", {"{123{8012}"}, {"8012"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.items, Assemble(false, c.blocks)) << c.name;
}

// A frame of 1200 characters on the serial road: the item holds the first 1000, the rest is
// dropped.
TEST(HelperFrameAssembly, KeepsTheFirstThousandCharacters) {
    FrameBuffer frame{};
    // The buffer is passed in so its length can be checked after the block.
    std::vector<std::string> got = Assemble(false, {"{" + std::string(1200, '7') + "}"}, &frame);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(std::string(1000, '7'), got[0]);
    // The UDP road the same, and a run of "}" then never takes the length past 1000.
    frame = FrameBuffer{};
    // On the UDP road each of the 5000 "}" ends a frame: 5000 items, and since the text is already
    // full no NUL is added, so the last item is still the 1000 sevens.
    got = Assemble(true, {"{" + std::string(1200, '7') + std::string(5000, '}')}, &frame);
    ASSERT_EQ(5000u, got.size());
    EXPECT_EQ(std::string(1000, '7'), got.back());
    EXPECT_EQ(1000, frame.length);
}

// On UDP, "}" ends the frame and then adds a NUL to the text: "{0A812}}}" gives "0A812", then
// "0A812" with one NUL, then with two.
TEST(HelperFrameAssembly, UdpRoadCountsTheNulOfEachFrameEnd) {
    EXPECT_EQ((std::vector<std::string>{"0A812", "0A812\0"s, "0A812\0\0"s}), Assemble(true, {"{0A812}}}"}));
    EXPECT_EQ((std::vector<std::string>{"0A812", "0A812\0"s
                                                 "45"}),
              Assemble(true, {"{0A812}45}"}));
    // A run of "}" with no "{" ever: the buffer's end is never passed, the text stays at 1000.
    FrameBuffer frame{};
    // 3000 "}" with no "{": every one adds a NUL until the text holds 1000, and from there the
    // length stays put.
    std::vector<std::string> got = Assemble(true, {std::string(3000, '}')}, &frame);
    EXPECT_EQ(1000, frame.length);
    EXPECT_EQ(1000u, got.back().size());
}

// A block with more items than may wait keeps its newest; the older ones are only counted, and every
// byte still moves the frame text on.
TEST(HelperFrameAssembly, ABlockKeepsItsNewestItemsUpToTheMost) {
    // Each case runs one block with a given most (max) and checks the items kept, the count
    // skipped, whether any frame ended and the text left in the buffer.
    struct Case {
        const char *name;
        bool udp;
        std::string block;
        int max;
        std::vector<std::string> items;
        int skipped;
        // An acknowledgement alone does not count here: "{80!!!" ends no frame.
        bool frameEnded; // kept or skipped
        // The buffer text after the block: "{80}12" leaves "8012" even with nothing kept, since
        // the bytes after "}" still join the text.
        std::string textAfter;
    } cases[] = {
        {"fewer than the most: all", false, "{8012}!", 2, {"8012", "!"}, 0, true, "8012"},
        {"the newest three", false, "{8012}}!}", 3, {"8012", "!", "8012"}, 1, true, "8012"},
        {"an acknowledgement among the skipped", false, "!{8012}!}", 1, {"8012"}, 3, true, "8012"},
        {"none kept, the text still moves on", false, "{80}12", 0, {}, 1, true, "8012"},
        {"acknowledgements end no frame", false, "{80!!!", 1, {"!"}, 2, false, "80"},
        {"udp: each skipped } still counts its NUL", true, "{0A}}}", 1, {"0A\0\0"s}, 2, true, "0A\0\0\0"s},
    };
    // E.g. "{8012}}!}" with a most of 3 gives four items, 8012, 8012, ! and 8012; the oldest is
    // skipped, so skipped is 1.
    for (const Case &c : cases) {
        FrameBuffer f{};
        std::vector<ReceivedItem> items;
        // The most is the last argument; the other tests leave it out.
        BlockTaken taken =
            c.udp ? TakeUdpBlock(f.text, f.length, c.block.data(), (int)c.block.size(), items, c.max)
                  : TakeSerialBlock(f.text, f.length, c.block.data(), (int)c.block.size(), items, c.max);
        std::vector<std::string> got;
        for (const ReceivedItem &item : items)
            got.push_back(item.kind == ReceivedItem::Ack ? "!" : item.text);
        EXPECT_EQ(c.items, got) << c.name;
        EXPECT_EQ(c.skipped, taken.skipped) << c.name;
        EXPECT_EQ(c.frameEnded, taken.frameEnded) << c.name;
        EXPECT_EQ(c.textAfter, std::string(f.text, (size_t)f.length)) << c.name;
    }

    // A datagram of 64 KB of "}" after a long text: a thousand items of a thousand characters, not 65536.
    FrameBuffer f{};
    // 1200 sevens and 65536 "}": 65536 frame ends, of which the newest 1000 are kept and 64536
    // skipped; the text is capped at 1000, so each kept item is the 1000 sevens.
    std::string datagram = "{" + std::string(1200, '7') + std::string(65536, '}');
    std::vector<ReceivedItem> items;
    BlockTaken taken = TakeUdpBlock(f.text, f.length, datagram.data(), (int)datagram.size(), items, 1000);
    EXPECT_EQ(1000u, items.size());
    EXPECT_EQ(65536 - 1000, taken.skipped);
    EXPECT_EQ(std::string(1000, '7'), items.back().text);
}

// Reading stops at the first character that is not a hex digit or after count characters; a
// leading blank, a sign and a "0x" are taken, and ok is false only when no digit was read ("Z1",
// "").
TEST(HelperFrameDecode, ParseHexN) {
    struct Case {
        std::string text;
        int count;
        bool ok;
        int value;
    } cases[] = {
        {"8", 1, true, 8},
        {"12", 2, true, 0x12},
        {"0A", 2, true, 10},
        {"ffff", 4, true, 0xFFFF},
        {" 5", 2, true, 5},
        {"1Z", 2, true, 1},
        {"Z1", 2, false, 0},
        {"", 2, false, 0},
        {"-1", 2, true, -1},
        {"+7", 2, true, 7},
        {"0x1F", 4, true, 0x1F},
        {"1\0"
         "2"s,
         3, true, 1},
        {"123456", 2, true, 0x12},
        {"FFFFFFFF9", 9, true, -1},
    };
    for (const Case &c : cases) {
        // ok starts as the opposite of what is expected, so a call that never sets it fails the
        // check.
        bool ok = !c.ok;
        EXPECT_EQ(c.value, ParseHexN(c.text.c_str(), c.count, &ok)) << c.text;
        EXPECT_EQ(c.ok, ok) << c.text;
    }
}

// The text's length picks the layout: 3 is kind and a 2-digit id, 4 kind and a 3-digit id, 7 kind,
// 2-digit id and 4-digit value, 8 kind, 3-digit id and value; e.g. "A0050123" is kind 10, id 5,
// value 0x123 = 291.
TEST(HelperFrameDecode, SerialByLength) {
    struct Case {
        std::string text;
        bool decoded;
        int kind, id, value;
    } cases[] = {
        {"8012", true, 8, 0x012, 0},
        {"812", true, 8, 0x12, 0},
        {"4FFF", true, 4, 0xFFF, 0},
        {"A0050123", true, 10, 5, 291},
        {"F05", true, 15, 5, 0},
        {"1020064", true, 1, 0x02, 0x64},
        {"FFFFFFF", true, 15, 0xFF, 0xFFFF},
        {"FFFFFFFF", true, 15, 0xFFF, 0xFFFF},
        // Read as far as the digits go; no leading digit reads 0.
        {"8Z12", true, 0, 8, 0},
        {"Z12", true, 0, 0, 0},
        {"AX1", true, 0, 0xA, 0},
        {"8\0"
         "12"s,
         true, 0, 8, 0},
        // A sign gives the two's complement, the kind kept to its 8 bits.
        {"-12", true, 0xFF, 0xEE, 0},
        {"", false, 0, 0, 0},
        {"80", false, 0, 0, 0},
        {"80120", false, 0, 0, 0},
        {"801200", false, 0, 0, 0},
        {"801200640", false, 0, 0, 0},
        {std::string(1000, '8'), false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Text and length are passed, not a C string, so a NUL inside the text is a character of
        // the frame and counts toward its length.
        DecodedEvent e = DecodeSerialFrame(c.text.data(), (int)c.text.size());
        EXPECT_EQ(c.decoded, e.decoded) << c.text;
        EXPECT_EQ(c.kind, e.kind) << c.text;
        EXPECT_EQ(c.id, e.id) << c.text;
        EXPECT_EQ(c.value, e.value) << c.text;
    }
}

// The first two characters are the source id and the rest is read by its length: 3, 4, 5, 7, 8 and
// 9 decode; "00812AB" has a 5-character payload and so a 4-digit id, 0x12AB.
TEST(HelperFrameDecode, UdpByPayloadLengthWithTheSourceId) {
    struct Case {
        std::string text;
        bool source;
        int id_source;
        bool decoded;
        int kind, id, value;
    } cases[] = {
        {"0A812", true, 10, true, 8, 0x12, 0},
        {"00A123", true, 0, true, 10, 0x123, 0},
        {"00812AB", true, 0, true, 8, 0x12AB, 0},
        {"01A120064", true, 1, true, 10, 0x12, 0x64},
        {"01A1230064", true, 1, true, 10, 0x123, 0x64},
        {"00A12340005", true, 0, true, 10, 0x1234, 5},
        {"01F05", true, 1, true, 15, 5, 0},
        {"0A8123", true, 10, true, 8, 0x123, 0},
        // A field without a digit reads 0.
        {"00Z12", true, 0, true, 0, 0x12, 0},
        {"00A12ZZZZ", true, 0, true, 10, 0x12, 0},
        // A blank before the digit is skipped, as "%x" does.
        {" 5812", true, 5, true, 8, 0x12, 0},
        {"008123Z", true, 0, true, 8, 0x123, 0},
        // Lengths without an event, and texts without a source id.
        {"00812345", true, 0, false, 0, 0, 0},
        {"00", true, 0, false, 0, 0, 0},
        {"00A123400050", true, 0, false, 0, 0, 0},
        {"5", false, 0, false, 0, 0, 0},
        {"", false, 0, false, 0, 0, 0},
        {"ZZ812", false, 0, false, 0, 0, 0},
        {"Z5812", false, 0, false, 0, 0, 0},
    };
    // When the two leading characters give no source, as "ZZ812" or the too-short "5", there is no
    // event either.
    for (const Case &c : cases) {
        UdpFrame f = DecodeUdpFrame(c.text.data(), (int)c.text.size());
        EXPECT_EQ(c.source, f.hasSource) << c.text;
        EXPECT_EQ(c.id_source, f.source) << c.text;
        EXPECT_EQ(c.decoded, f.event.decoded) << c.text;
        EXPECT_EQ(c.kind, f.event.kind) << c.text;
        EXPECT_EQ(c.id, f.event.id) << c.text;
        EXPECT_EQ(c.value, f.event.value) << c.text;
    }
}

// A default-constructed context shows discrete events; eventFilter only decides whether a numeric
// event's current value is shown.
TEST(HelperFrameDisplay, SerialFramesByPage) {
    DisplayContext discr, num, numFiltered, indication;
    num.page = PageNumCtrls;
    numFiltered.page = PageNumCtrls;
    numFiltered.eventFilter = 7;
    indication.page = PageIndication;

    // "8012" is kind 8 with id 0x12, shown in decimal: "18".
    FrameDisplay d = ShowOne(false, "8012", discr);
    EXPECT_EQ("18", Or(d.discrEvId));
    EXPECT_EQ("{8012}", Or(d.discrLastEvent));
    EXPECT_EQ("(unchanged)", Or(d.numEvId));
    EXPECT_EQ("<14>{8012}  18\n<7>", Console(false, "{8012}", discr));

    d = ShowOne(false, "A0050123", num);
    EXPECT_EQ("5", Or(d.numEvId));
    EXPECT_EQ("{A0050123}", Or(d.numLastEvent));
    EXPECT_EQ("291", Or(d.numCurrentValue));
    EXPECT_EQ("<14>{A0050123}  5   291\n<7>", Console(false, "{A0050123}", num));
    d = ShowOne(false, "A0050123", numFiltered);
    EXPECT_EQ("5", Or(d.numEvId));
    EXPECT_EQ("{A0050123}", Or(d.numLastEvent));
    EXPECT_EQ("-----", Or(d.numCurrentValue));
    // A filter equal to the event's id (5) shows the value; 7 shows "-----" instead, while id and
    // last event are still shown.
    numFiltered.eventFilter = 5;
    EXPECT_EQ("291", Or(ShowOne(false, "A0050123", numFiltered).numCurrentValue));

    // Numeric events on DiscrCtrls, discrete ones on NumCtrls, anything on the other pages: nothing.
    for (auto [text, context] : {std::pair{"A0050123", discr}, {"8012", num}, {"8012", indication}}) {
        d = ShowOne(false, text, context);
        EXPECT_FALSE(d.discrEvId || d.discrLastEvent || d.numEvId || d.numLastEvent || d.numCurrentValue ||
                     d.device || !d.console.empty())
            << text << " on page " << context.page;
    }
}

// "F05" is the detection answer on the serial road: it sets the device on every page and prints
// the detection line, never event fields.
TEST(HelperFrameDisplay, DetectionAnswerAndAcknowledgements) {
    DisplayContext context, inputsOnly;
    inputsOnly.inputsOnly = true;
    for (int page : {PageDiscrCtrls, PageNumCtrls, PageIndication}) {
        context.page = page;
        FrameDisplay d = ShowOne(false, "F05", context);
        EXPECT_EQ("5", Or(d.device));
        EXPECT_FALSE(d.discrEvId || d.numEvId);
        EXPECT_EQ("<13>Device detect response: {F05}\n<7>", Console(false, "{F05}", context));
    }
    context.page = PageDiscrCtrls;
    // The acknowledgement prints "\nACK\n" with no colour of its own, before the detection line
    // that follows it.
    EXPECT_EQ("\nACK\n<13>Device detect response: {F05}\n<7>", Console(false, "!{F05}", context));
    // "Inputs only" leaves out the acknowledgement and the detection line, not the events.
    EXPECT_EQ("<14>{8012}  18\n<7><14>{8013}  19\n<7>", Console(false, "{8012}!{8013}!{F05}", inputsOnly));
    // Inputs-only leaves the line out, not the device: it is still set.
    EXPECT_EQ("5", Or(ShowOne(false, "F05", inputsOnly).device));
}

// A decoded frame next to an undecoded one: "{812}45}" ends "812" and then "81245", whose length
// of 5 reads no event, so one line only.
TEST(HelperFrameDisplay, UndecodedLengthsShowNoEvent) {
    DisplayContext context;
    // Serial: nothing, also right after a decoded frame of the same block.
    for (std::string text : {"80120"s, ""s, std::string(1000, '8')}) {
        FrameDisplay d = ShowOne(false, text, context);
        EXPECT_FALSE(d.discrEvId || d.discrLastEvent || d.device || !d.console.empty()) << text;
    }
    EXPECT_EQ("<14>{812}  18\n<7>", Console(false, "{812}45}", context));
    // UDP: the source id only.
    FrameDisplay d = ShowOne(true, "00801200", context);
    EXPECT_EQ("0", Or(d.device));
    EXPECT_FALSE(d.discrEvId || d.discrLastEvent || !d.console.empty());
}

// A default-constructed context admits source 0 and not source 10; filter10 and filter1 admit the
// source equal to their idFilter.
TEST(HelperFrameDisplay, UdpFramesWithTheIdFilter) {
    DisplayContext filter10, filter0, filter1, num;
    filter10.idFilter = 10;
    filter1.idFilter = 1;
    num.page = PageNumCtrls;

    FrameDisplay d = ShowOne(true, "0A812", filter10);
    EXPECT_EQ("10", Or(d.device));
    // Only an admitted frame asks for the peer to be stored.
    EXPECT_TRUE(d.storePeer);
    EXPECT_EQ("18", Or(d.discrEvId));
    EXPECT_EQ("{0A812}", Or(d.discrLastEvent));
    EXPECT_EQ("<14>{0A812}  18\n<7>", Console(true, "{0A812}", filter10));

    // Not admitted, or no readable source id: no trace at all.
    for (auto [text, context] :
         {std::pair{"0A812", filter0}, {"ZZ812", filter0}, {"5", filter0}, {"", filter0}}) {
        d = ShowOne(true, text, context);
        EXPECT_FALSE(d.device || d.storePeer || d.discrEvId || !d.console.empty()) << text;
    }

    d = ShowOne(true, "00A12340005", num);
    EXPECT_EQ("0", Or(d.device));
    // The id 0x1234 is shown in decimal: 4660.
    EXPECT_EQ("4660", Or(d.numEvId));
    EXPECT_EQ("5", Or(d.numCurrentValue));
    EXPECT_EQ("{00A12340005}", Or(d.numLastEvent));

    // Kind 15 is an event like any other here: no detection line.
    d = ShowOne(true, "01F05", filter1);
    EXPECT_EQ("1", Or(d.device));
    EXPECT_EQ("5", Or(d.discrEvId));
    EXPECT_EQ("<14>{01F05}  5\n<7>", Console(true, "{01F05}", filter1));
    // On UDP too an acknowledgement prints "\nACK\n".
    EXPECT_EQ("\nACK\n", Console(true, "!", filter1));
}

// From PollStartCountdown the first 49 ticks do nothing; from the 50th the poll is active, and
// every tenth active tick (59, 69, 79) sends a detection.
TEST(HelperPoll, NothingForFortyNineTicksThenDetectionEveryTenthOnDiscrCtrls) {
    int countdown = PollStartCountdown, tick = 0;
    std::vector<int> detectTicks;
    for (int n = 1; n <= 49 + 30; n++) {
        PollAction a = PollStep(countdown, tick, PageDiscrCtrls);
        EXPECT_EQ(n >= 50, a.active) << "tick " << n;
        EXPECT_FALSE(a.sevenSeg || a.led) << "tick " << n;
        if (a.detect) detectTicks.push_back(n);
    }
    EXPECT_EQ((std::vector<int>{59, 69, 79}), detectTicks);
    // Closed: nothing, and nothing changes.
    countdown = 0;
    tick = 3;
    EXPECT_FALSE(PollStep(countdown, tick, PageIndication).active);
    EXPECT_EQ(3, tick);
}

// With a countdown of 1 the poll is active from the first tick; ticks 1 to 9 send the page's test
// frames, the tenth sends the detection instead.
TEST(HelperPoll, FramesByPage) {
    struct Case {
        int page;
        bool sevenSeg, led;
    } cases[] = {{PageDiscrCtrls, false, false}, {PageNumCtrls, false, false}, {PageIndication, true, true},
                 {PageAlphNum, true, false},     {PageDiscrete, false, true},  {5, false, false}};
    for (const Case &c : cases) {
        int countdown = 1, tick = 0;
        for (int n = 1; n <= 10; n++) {
            PollAction a = PollStep(countdown, tick, c.page);
            EXPECT_TRUE(a.active);
            EXPECT_EQ(n < 10 && c.sevenSeg, a.sevenSeg) << "page " << c.page << " tick " << n;
            EXPECT_EQ(n < 10 && c.led, a.led) << "page " << c.page << " tick " << n;
            EXPECT_EQ(n == 10, a.detect) << "page " << c.page << " tick " << n;
        }
        // After ten ticks the tick count is back at 0, so the cycle starts over.
        EXPECT_EQ(0, tick);
    }
}

// The sizes follow from the frames: "{7SG" (4), 128 payload characters and "}" (1) make 133;
// "{LED", 64 and "}" make 69.
TEST(HelperPoll, TestFramesAreSentWithoutTheirNul) {
    char seg[SevenSegFrameSize], led[LedFrameSize];
    memset(seg, 'x', sizeof seg);
    memset(led, 'x', sizeof led);
    ClearTestPayloads(seg, led);
    ASSERT_EQ(133, PrepareSevenSegFrame(seg));
    ASSERT_EQ(69, PrepareLedFrame(led));
    EXPECT_EQ("{7SG" + std::string(128, ' ') + "}", std::string(seg, 133));
    EXPECT_EQ("{LED" + std::string(64, '0') + "}", std::string(led, 69));
    // The byte after the frame is a NUL, yet the length returned leaves it out, so it is never
    // sent.
    EXPECT_EQ(0, seg[133]);
    EXPECT_EQ(0, led[69]);
    EXPECT_EQ("{7SG" + std::string(128, ' ') + "}\n", TestFrameLine(seg).text);
    EXPECT_EQ(COLOR_CYAN, TestFrameLine(led).colour);
    EXPECT_EQ(COLOR_NORMAL, TestFrameLine(led).colourAfter);
    ConsoleLine det = DetectLine();
    EXPECT_EQ("{DET}\n", det.text);
    EXPECT_EQ(COLOR_WHITE, det.colourAfter);
}

// The payload start is (15 - device) * 8 + position: device 3, position 2 gives 98; at most 8
// characters are placed, no more than the data holds, and none past the payload's 128.
TEST(HelperPoll, NumericTestDataPlacement) {
    struct Case {
        const char *name;
        int32_t device, position, length;
        std::string data;
        int offset;           // where the placed bytes start, -1: nothing placed
        std::string expected; // what stands there
    } cases[] = {
        {"device 3 position 2", 3, 2, 4, "12345", 98, "1234"},
        {"runs into the next lower unit", 5, 6, 4, "ABCD", 86, "ABCD"},
        {"length longer than the data", 15, 0, 8, "12", 0, "12"},
        {"device 0, the surplus is cut", 0, 6, 4, "WXYZ", 126, "WX"},
        {"device 0, position 7, eight bytes", 0, 7, 8, "12345678", 127, "1"},
        {"empty length", 3, 2, 0, "12345", -1, ""},
        {"device 16", 16, 0, 4, "1234", -1, ""},
        {"negative device", -1, 0, 4, "1234", -1, ""},
        {"position 8", 3, 8, 4, "1234", -1, ""},
        {"count 9", 3, 0, 9, "123456789", -1, ""},
        {"no data", 3, 0, 4, "", -1, ""},
        {"negative length", 3, 0, -4, "1234", -1, ""},
    };
    for (const Case &c : cases) {
        char seg[SevenSegFrameSize], led[LedFrameSize];
        // Filled with "#" so that any byte written past the payload, at 132 or 133, shows in the
        // check below.
        memset(seg, '#', sizeof seg);
        ClearTestPayloads(seg, led);
        PlaceTestData({IndicationType::Numeric, c.device, c.position, c.length, c.data}, seg, led);
        std::string expected(128, ' ');
        if (c.offset >= 0) expected.replace((size_t)c.offset, c.expected.size(), c.expected);
        EXPECT_EQ(expected, std::string(seg + 4, 128)) << c.name;
        // Nothing beyond the payload is written.
        EXPECT_EQ("##", std::string(seg + 132, 2)) << c.name;
        // A numeric placement never touches the LED payload.
        EXPECT_EQ(std::string(64, '0'), std::string(led + 4, 64)) << c.name;
    }
    // The grid shows device 3's unit in row 12, and the run from device 5 into device 4 in rows 10 and 11.
    char seg[SevenSegFrameSize], led[LedFrameSize];
    ClearTestPayloads(seg, led);
    PlaceTestData({IndicationType::Numeric, 3, 2, 4, "12345"}, seg, led);
    PlaceTestData({IndicationType::Numeric, 5, 6, 4, "ABCD"}, seg, led);
    std::string row12, row10, row11;
    // Row r of the grid shows device 15 - r: device 3 in row 12, device 5's run of 86 to 89 in row
    // 10 and into device 4's row 11.
    for (int c = 0; c < AlphNumCols; c++) {
        row12 += AlphNumCell(seg, 12, c);
        row10 += AlphNumCell(seg, 10, c);
        row11 += AlphNumCell(seg, 11, c);
    }
    EXPECT_EQ("  1234  ", row12);
    EXPECT_EQ("      AB", row10);
    EXPECT_EQ("CD      ", row11);
}

// The LED at the position is lit when the number the data starts with ends in an odd digit, put
// out when it is even or there is none; device and length are not used here.
TEST(HelperPoll, DiscreteTestDataPlacement) {
    struct Case {
        int32_t position;
        std::string data;
        int led; // -1: nothing placed
        char expected;
    } cases[] = {
        {12, "3", 12, '1'},
        {12, "2", 12, '0'},
        {0, "0", 0, '0'},
        {63, " -7 lamps", 63, '1'},
        {5, "+9", 5, '1'},
        {5, "abc", 5, '0'},
        {5, "", 5, '0'},
        // Far beyond any integer type: only the last digit counts.
        {5, "123456789012345678901234567891", 5, '1'},
        {5, "99999999999999999999999999999998x", 5, '0'},
        {64, "1", -1, 0},
        {-1, "1", -1, 0},
    };
    for (const Case &c : cases) {
        char seg[SevenSegFrameSize], led[LedFrameSize];
        memset(led, '#', sizeof led);
        ClearTestPayloads(seg, led);
        // An even value must put this LED out: the case of "2" at position 12 shows '0', not '1'.
        led[4 + 12] = '1'; // a lit LED is put out by even data
        PlaceTestData({IndicationType::Discrete, 99, c.position, 99, c.data}, seg, led);
        std::string expected(64, '0');
        expected[12] = '1';
        if (c.led >= 0) expected[(size_t)c.led] = c.expected;
        EXPECT_EQ(expected, std::string(led + 4, 64)) << c.position << " " << c.data;
        EXPECT_EQ("##", std::string(led + 68, 2));
        EXPECT_EQ(std::string(128, ' '), std::string(seg + 4, 128));
    }
    // No type chosen: nothing placed.
    char seg[SevenSegFrameSize], led[LedFrameSize];
    ClearTestPayloads(seg, led);
    // With no type chosen, neither payload changes.
    PlaceTestData({ChoiceItem<IndicationType>(NoSelection), 3, 2, 4, "1234"}, seg, led);
    EXPECT_EQ(std::string(128, ' '), std::string(seg + 4, 128));
}

// The cell at row r, column c is LED r * 10 + c: position 12 is row 1, column 2, and 63 is row 6,
// column 3.
TEST(HelperPoll, DiscreteGridMirror) {
    char seg[SevenSegFrameSize], led[LedFrameSize];
    ClearTestPayloads(seg, led);
    PlaceTestData({IndicationType::Discrete, 0, 12, 0, "3"}, seg, led);
    // 'A' has its lowest bit set, so the cell shows '1'.
    led[4 + 63] = 'A'; // only the lowest bit of a payload character shows
    EXPECT_EQ('1', DiscreteCell(led, 1, 2));
    EXPECT_EQ('0', DiscreteCell(led, 1, 3));
    EXPECT_EQ('1', DiscreteCell(led, 6, 3));
    // Row 6 from column 4 on is past the 64 LEDs: the cell is 0.
    for (int c = 4; c < DiscreteCols; c++)
        EXPECT_EQ(0, DiscreteCell(led, 6, c)) << c;
}

// Every call without a failed write adds one to ticks; the twentieth gives Disconnected, and the
// calls around it give nothing.
TEST(HelperPoll, Watchdog) {
    int ticks = 0;
    for (int n = 1; n <= 25; n++)
        EXPECT_EQ(n == 20 ? std::optional(LinkStatus::Disconnected) : std::nullopt,
                  PollWatchdog(n % 10 == 0, 0, ticks))
            << n;
    EXPECT_EQ(25, ticks);
    // A failed write shows "Comm.Error" and does not count, even when the tick's LED write went through.
    ticks = 19;
    EXPECT_EQ(LinkStatus::CommError, PollWatchdog(2, 1, ticks));
    EXPECT_EQ(19, ticks);
    EXPECT_EQ(LinkStatus::CommError, PollWatchdog(1, 1, ticks));
    EXPECT_EQ(LinkStatus::Disconnected, PollWatchdog(2, 0, ticks));
}
