// Frames received from a board: the two reader threads' callbacks and what the GUI thread shows of
// them. A reader thread only takes its bytes into its road's frame buffer (which no other thread
// touches) and posts the items to the dialog; everything that reads or writes a control, or the
// dialog's members, runs on the GUI thread. Both roads post to the one dialog object, so the items
// are shown once each, in the order they arrived.
#include "dialog.h"

#include "console.h"
#include "numbers.h"

#include <cstdio>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

int OnSerialData(const char *data, int length) {
    if (length <= 0) return 0;
    std::vector<ReceivedItem> items;
    TakeSerialBlock(SerialFrameBuf, SerialFrameLen, data, length, items);
    keltoDialog *dialog = DialogInstance;
    if (!items.empty() && dialog) dialog->CallAfter([dialog, items] { dialog->ShowSerialItems(items); });
    return 0;
}

int OnUdpData(const char *data, int length) {
    if (length <= 0) return 0;
    std::vector<ReceivedItem> items;
    TakeUdpBlock(UdpFrameBuf, UdpFrameLen, data, length, items);
    keltoDialog *dialog = DialogInstance;
    // The receive thread wrote the sender into the server for this datagram: take it along now.
    if (!items.empty() && dialog) {
        udp_address sender = dialog->udpServer.address;
        dialog->CallAfter([dialog, items, sender] { dialog->ShowUdpItems(items, sender); });
    }
    return 0;
}

void keltoDialog::ShowSerialItems(const std::vector<ReceivedItem> &items) {
    wxASSERT(wxIsMainThread());
    for (const ReceivedItem &item : items)
        ApplyDisplay(SerialDisplay(item, CurrentDisplayContext()));
}

void keltoDialog::ShowUdpItems(const std::vector<ReceivedItem> &items, udp_address sender) {
    wxASSERT(wxIsMainThread());
    for (const ReceivedItem &item : items) {
        FrameDisplay display = UdpDisplay(item, CurrentDisplayContext());
        if (display.storePeer) udpServer.peerAddress = sender;
        ApplyDisplay(display);
    }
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
    if (display.connected) {
        SetStatus(StatusChange::Connected);
        ticksSinceFrame = 0;
    }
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

void keltoDialog::SetStatus(const wxString &text, const wxColour &colour) {
    StaticTextStatus->SetForegroundColour(colour);
    // Every frame says "Connected" again: the label is laid out anew only when it changes.
    if (StaticTextStatus->GetLabel() != text) StaticTextStatus->SetLabel(text);
    StaticTextStatus->Refresh();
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
