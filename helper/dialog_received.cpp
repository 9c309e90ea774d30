// Frames received from a board: the two reader threads' callbacks and what the GUI thread shows of
// them. A reader thread only takes its bytes into its road's frame buffer (which no other thread
// touches) and posts the items to the dialog's mailbox; everything that reads or writes a control, or
// the dialog's members, runs on the GUI thread. Both roads post to the one mailbox, so the items are
// shown once each, in the order they arrived; in a flood the oldest waiting ones are dropped.
//
// The GUI thread shows them from its idle handling, a slice at a time: input, timers and drawing come
// first, so the window keeps answering whatever arrives. (A wake-up that re-posted itself as an event
// would not do: the toolkit handles posted events until none is left before it looks at input again.)
#include "dialog.h"

#include "console.h"
#include "numbers.h"

#include <chrono>
#include <cstdio>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {

// The most the GUI thread spends on received items before it looks at its events again, and how many
// it takes from the mailbox at a time.
const auto ShowSlice = std::chrono::milliseconds(5);
const size_t ShowChunk = 50;

// Each road's items as its reader thread takes them from a block; kept from block to block, so that a
// flood does not allocate them anew (only that road's reader thread touches its vector).
std::vector<ReceivedItem> SerialItems, UdpItems;

void Post(Road road, std::vector<ReceivedItem> &items, const BlockTaken &block, udp_address sender) {
    keltoDialog *dialog = DialogInstance;
    if (dialog && (!items.empty() || block.skipped) && dialog->received.Post(road, items, block, sender))
        wxWakeUpIdle();
    items.clear();
}

} // namespace

int OnSerialData(const char *data, int length) {
    if (length <= 0) return 0;
    BlockTaken block =
        TakeSerialBlock(SerialFrameBuf, SerialFrameLen, data, length, SerialItems, ReceivedItemsMax);
    Post(Road::Serial, SerialItems, block, udp_address{0, 0});
    return 0;
}

int OnUdpData(const char *data, int length) {
    if (length <= 0) return 0;
    BlockTaken block = TakeUdpBlock(UdpFrameBuf, UdpFrameLen, data, length, UdpItems, ReceivedItemsMax);
    // The receive thread wrote the sender into the server for this datagram: each item takes it along.
    keltoDialog *dialog = DialogInstance;
    Post(Road::Udp, UdpItems, block, dialog ? dialog->udpServer.address : udp_address{0, 0});
    return 0;
}

void keltoDialog::OnIdleShowReceived(wxIdleEvent &event) {
    if (ShowReceived()) event.RequestMore();
    event.Skip();
}

bool keltoDialog::ShowReceived() {
    wxASSERT(wxIsMainThread());
    const auto until = std::chrono::steady_clock::now() + ShowSlice;
    std::vector<PostedItem> items;
    for (;;) {
        ReceivedMailbox::Taken taken = received.Take(items, ShowChunk);
        // Every serial frame says "Connected" and restarts the watchdog: also one that was dropped, so
        // a flood on the other road does not make a live board look silent. Frames read before "Close"
        // are still shown after it, but a closed port is not "Connected" for them, and no watchdog
        // would say "Disconnected" again.
        if (taken.serialFrameArrived && PollCountdown != 0) {
            SetStatus(LinkStatus::Connected);
            ticksSinceFrame = 0;
        }
        if (uint64_t report = droppedReport.Note(taken.dropped, std::chrono::steady_clock::now())) {
            char line[64];
            snprintf(line, sizeof line, "%llu received items dropped\n", (unsigned long long)report);
            PrintConsoleLine({COLOR_RED, line, COLOR_NORMAL});
        }
        // Nothing that an item shows changes the page or the filters: one look at them serves the chunk.
        if (!items.empty()) {
            DisplayContext context = CurrentDisplayContext();
            for (const PostedItem &posted : items)
                ShowPosted(posted, context);
        }
        if (taken.waiting == 0) return false;
        if (std::chrono::steady_clock::now() >= until) return true;
    }
}

void keltoDialog::ShowPosted(const PostedItem &posted, const DisplayContext &context) {
    if (posted.road == Road::Serial) {
        ApplyDisplay(SerialDisplay(posted.item, context));
        return;
    }
    FrameDisplay display = UdpDisplay(posted.item, context);
    if (display.storePeer) udpServer.peerAddress = posted.sender;
    ApplyDisplay(display);
}

// The filters as the user typed them: a text that is no decimal number counts as 0, as every number
// the helper reads; an empty "Event filter" admits every event.
DisplayContext keltoDialog::CurrentDisplayContext() const {
    DisplayContext context;
    context.page = SelectedPage;
    context.inputsOnly = CheckBoxInputsOnly->IsChecked();
    if (!ReadLong32(Utf8(TextCtrlIdFilter->GetValue()), context.idFilter)) context.idFilter = 0;
    std::string eventFilter = Utf8(TextCtrlNumEventFilter->GetValue());
    if (!IsEmptyText(eventFilter)) {
        int32_t value = 0;
        context.eventFilter = ReadLong32(eventFilter, value) ? value : 0;
    }
    return context;
}

void keltoDialog::ApplyDisplay(const FrameDisplay &display) {
    if (display.device) TextCtrlDevice->SetValue(FromLocaleBytes(*display.device));
    for (const ConsoleLine &line : display.console)
        PrintConsoleLine(line);
    struct Field {
        const std::optional<std::string> &text;
        wxTextCtrl *control;
    } fields[] = {{display.discrEvId, TextCtrlDiscrEvId},
                  {display.discrLastEvent, TextCtrlDiscrLastEvent},
                  {display.numEvId, TextCtrlNumEvId},
                  {display.numLastEvent, TextCtrlNumLastEvent},
                  {display.numCurrentValue, TextCtrlNumCurrentValue}};
    for (const Field &field : fields)
        if (field.text) field.control->SetValue(FromLocaleBytes(*field.text));
}

void PrintConsoleLine(const ConsoleLine &line) {
    if (line.colour != ColourNone) console_color(line.colour);
    fputs(line.text.c_str(), stdout);
    // The serial reader thread prints too: each line goes out whole, in the order it was made.
    fflush(stdout);
    if (line.colourAfter != ColourNone) console_color(line.colourAfter);
}

std::string LocaleBytes(const wxString &text) {
    wxCharBuffer bytes = text.mb_str(wxConvLibc);
    if (!bytes.data() || (bytes.length() == 0 && !text.empty())) return std::string();
    return std::string(bytes.data(), bytes.length());
}

wxString FromLocaleBytes(const std::string &bytes) {
    wxString text(bytes.data(), wxConvLibc, bytes.size());
    // A board's bytes that the user's encoding cannot read still show, one character each.
    if (text.empty() && !bytes.empty()) text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}
