// The helper's side of the board wire protocol, without I/O and without wx: the frames that arrive on
// the two roads (a board's serial port, and UDP datagrams that carry a two-digit source id in front of
// the frame) taken apart and decoded, what each of them shows in the dialog, and the test frames the
// poll timer sends to a board with what its output grids mirror.
//
// Principles of operation: each road has one frame buffer (FrameBufferSize bytes holding the characters
// after the last "{", and their count), owned by that road's reader thread, which
// takes the received bytes in with TakeSerialBlock / TakeUdpBlock and hands the resulting items, in
// order, to the GUI thread. There SerialDisplay / UdpDisplay decide, from the item and what the dialog
// shows at that moment (DisplayContext), which controls, texts, colours and console lines change;
// the GUI thread applies that and nothing else. The test frames, the poll cycle and the watchdog
// belong to the GUI thread alone.
//
// How the helper reads frames differs from the hub: it keeps 1000 characters of a frame text, shows
// kind 10 (numeric) events, prints a board's "!" as an acknowledgement, and gives "AX" texts no
// meaning of their own.
#pragma once

#include "console.h"
#include "choices.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ---- Frame assembly -----------------------------------------------------------------------------

// The buffer holds twice the longest text kept, so that the NUL written behind the text at a "}"
// always has room.
constexpr int FrameBufferSize = 2000;
constexpr int FrameTextMax = 1000;

// What one received block gave, in the order of its bytes.
struct ReceivedItem {
    enum Kind { Ack, FrameEnd } kind;
    // FrameEnd: the frame text as it stood at the "}" (it may hold NUL bytes: every byte but "{", "}"
    // and "!" is stored).
    std::string text;
};

// Where received bytes came from: a board's serial port, or a UDP datagram.
enum class Road { Serial, Udp };

// What taking one block gave besides the items it kept.
struct BlockTaken {
    // The block's oldest items beyond the most that may be kept: counted, never built (every byte still
    // moves the frame text on).
    int skipped = 0;
    // A "}" in the block ended a frame, whether its item was kept or skipped.
    bool frameEnded = false;
};

// Serial road: "{" empties the text, "}" ends a frame (the text stays), "!" is an acknowledgement,
// any other byte is stored while fewer than 1000 are. Only a "{" empties the text, so a frame may come
// split over several blocks. At most maxItems items are appended: the newest of the block.
BlockTaken TakeSerialBlock(char *frameBuf, int &frameLen, const char *data, int length,
                           std::vector<ReceivedItem> &items, int maxItems = INT_MAX);
// UDP road: the same, except that a "}" also counts its NUL as a character of the text (a frame that
// follows without a "{" carries it inside); that count stops at 1000 like any other character, so a
// run of "}" never moves the text past the buffer's end.
BlockTaken TakeUdpBlock(char *frameBuf, int &frameLen, const char *data, int length,
                        std::vector<ReceivedItem> &items, int maxItems = INT_MAX);

// ---- Decoding -----------------------------------------------------------------------------------

// The first count characters (at most 8; every caller passes 1 to 4) read as "%x" reads them: blanks
// skipped, a sign and a 0x allowed, reading stops at the first other character or a NUL. Without a
// digit there is no result: 0, and *ok false.
int ParseHexN(const char *text, int count, bool *ok = nullptr);

struct DecodedEvent {
    bool decoded = false; // false: a length that carries no event
    int kind = 0;         // 0 to 255 (a board sends 0 to 15)
    int id = 0;           // 0 to 65535
    int32_t value = 0;
};

// A serial frame text by its length: 3 (K II), 4 (K III), 7 (K II VVVV) or 8 (K III VVVV), the whole
// text read as one hexadecimal number ("%X"; 0 without a leading digit).
DecodedEvent DecodeSerialFrame(const char *text, int length);

struct UdpFrame {
    bool hasSource = false; // false: fewer than two characters, or no hexadecimal digit in them
    int source = 0;
    DecodedEvent event;
};

// A UDP frame text: two characters of source id, then a payload of 3 (K II), 4 (K III), 5 (K IIII),
// 7 (K II VVVV), 8 (K III VVVV) or 9 (K IIII VVVV) characters, each field read with ParseHexN (a field
// without a digit reads as 0).
UdpFrame DecodeUdpFrame(const char *text, int length);

// ---- What a received item shows -----------------------------------------------------------------

// The notebook pages, by index.
enum Page { PageDiscrCtrls = 0, PageNumCtrls = 1, PageIndication = 2, PageAlphNum = 3, PageDiscrete = 4 };

// A console line that changes no colour.
constexpr int ColourNone = -1;

// One printed line: the console colour (COLOR_...) set before it and after it (ColourNone: no change).
struct ConsoleLine {
    int colour;
    std::string text;
    int colourAfter;
};

// What the dialog shows at the moment the GUI thread takes the item.
struct DisplayContext {
    int page = PageDiscrCtrls;
    bool inputsOnly = false;
    int32_t idFilter = 0;               // "ID filter" as a decimal number (0 when it is none)
    std::optional<int32_t> eventFilter; // "Event filter": none while the text is empty
};

// The changes one item makes; a field without a value is left alone. (That a serial frame came at all,
// which says "Connected", is the mailbox's to tell: it holds for the frames a flood drops too.)
struct FrameDisplay {
    bool storePeer = false; // UDP: the datagram's sender becomes the peer address
    std::optional<std::string> device;
    std::optional<std::string> discrEvId, discrLastEvent;
    std::optional<std::string> numEvId, numLastEvent, numCurrentValue;
    std::vector<ConsoleLine> console;
};

// A frame of a length that carries no event shows no event: on the UDP road (when its source id passes
// the filter) it shows only the device id.
FrameDisplay SerialDisplay(const ReceivedItem &item, const DisplayContext &context);
// A UDP frame without a readable source id, or whose source id the filter does not admit, shows
// nothing at all.
FrameDisplay UdpDisplay(const ReceivedItem &item, const DisplayContext &context);

// ---- Poll timer and test frames -----------------------------------------------------------------

// "{7SG" + 128 characters (16 units of 8; the unit of device d at (15 - d) * 8) + "}" + a NUL that
// ends the console text and is never sent.
constexpr int SevenSegUnits = 16;
constexpr int SevenSegPayload = 128;
constexpr int SevenSegFrameSize = SevenSegPayload + 6;
constexpr int SevenSegSendSize = SevenSegPayload + 5;
// "{LED" + 64 characters "0" or "1" + "}" + NUL.
constexpr int LedPayload = 64;
constexpr int LedFrameSize = LedPayload + 6;
constexpr int LedSendSize = LedPayload + 5;
constexpr int FrameHeaderSize = 4;

// After "Open" and "Reset (Arduino)" this many ticks pass before the first active one (the board is
// restarting); every DetectTick-th active tick asks for the device id, and this many active ticks
// without a frame mean the board is gone.
constexpr int PollStartCountdown = 50;
constexpr int DetectTick = 10;
constexpr int SilentTicksDisconnected = 20;
// Sent without its NUL; a board answers with its device id.
constexpr char DetectRequest[] = "{DET}";
constexpr int DetectRequestSize = sizeof DetectRequest - 1;

// The payloads as the dialog starts and as "Clear outputs" leaves them: blanks and "0". Header and "}"
// are written before every send.
void ClearTestPayloads(char *sevenSeg, char *led);
// Header, "}" and the closing NUL; the result is the number of bytes to send.
int PrepareSevenSegFrame(char *sevenSeg);
int PrepareLedFrame(char *led);

// The test fields of page "Indication", already read: numbers that are none count as 0; data is the
// "Data for indic. test" text in the locale's 8-bit encoding (empty when it cannot be converted).
struct TestData {
    IndicationType indicType = ChoiceItem<IndicationType>(NoSelection);
    int32_t device = 0, position = 0, length = 0;
    std::string data;
};

// Numeric: the first min(length, data bytes) bytes, 1 to 8 of them, go to the unit of device 0-15 from
// position 0-7 on, running into the next lower device's unit; past device 0's last position they are
// cut. Discrete: LED position 0-63 shows whether the data's leading integer is odd. Anything else
// places nothing.
void PlaceTestData(const TestData &test, char *sevenSeg, char *led);

struct PollAction {
    bool active = false; // false: the port is closed or the countdown is still running
    bool sevenSeg = false, led = false, detect = false;
};

// One tick of the poll timer: counts down, then runs the cycle of nine frame ticks and one detection
// tick; the 7-segment frame goes out on pages "Indication" and "AlphNum Indic", the LED frame on
// "Indication" and "Discrete Indic" (the 7-segment frame first).
PollAction PollStep(int &countdown, int &tick, int page);

// The board's link as the status label shows it.
enum class LinkStatus { Connected, CommError, Disconnected };

// What the label shows in each state: its text, and its colour as red, green, blue.
struct StatusLook {
    const char *text;
    unsigned char red, green, blue;
};
StatusLook LookOfStatus(LinkStatus status);

// After an active tick's writes: any failed write shows "Comm.Error" and the tick does not count
// (also when a later write of the same tick went through); otherwise the tick counts towards the
// silence, which shows "Disconnected" once, on reaching SilentTicksDisconnected. Nothing: the label
// stays as it is.
std::optional<LinkStatus> PollWatchdog(int writes, int failedWrites, int &ticksSinceFrame);

// The console line of a sent test frame (its text up to the NUL), and of the detection request.
ConsoleLine TestFrameLine(const char *frame);
ConsoleLine DetectLine();

// What the output grids show: "AlphNum Indic" 16 rows x 8 columns (row r is payload 8r..8r+7, the
// unit of device 15 - r); "Discrete Indic" 7 rows x 10 columns, LED 10r + c, by the lowest bit of the
// payload character, and empty past the 64th LED.
constexpr int AlphNumRows = 16, AlphNumCols = 8;
constexpr int DiscreteRows = 7, DiscreteCols = 10;
char AlphNumCell(const char *sevenSeg, int row, int col);
// '0', '1', or 0 for the cells past the last LED.
char DiscreteCell(const char *led, int row, int col);
