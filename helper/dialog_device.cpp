// The device column: the board's id and link status, its serial port, the UDP receiver, the debug
// console and "Quit".
#include "dialog.h"
#include "dialog_controls.h"

#include "com_ports.h"
#include "debug_console.h"
#include "numbers.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Every change of the link status label, from the one table of its looks.
void keltoDialog::SetStatus(LinkStatus status) {
    // LookOfStatus gives both the untranslated text and the RGB colour of each status.
    const StatusLook look = LookOfStatus(status);
    // The text is translated here at run time, so the status table holds the untranslated strings.
    const wxString text = _(look.text);
    StaticTextStatus->SetForegroundColour(wxColour(look.red, look.green, look.blue));
    // Every frame says "Connected" again: the label is laid out anew only when it changes.
    if (StaticTextStatus->GetLabel() != text) StaticTextStatus->SetLabel(text);
    // A repaint is still needed when only the colour changed, because the label is then left as it
    // was.
    StaticTextStatus->Refresh();
}

// The controls are children of the dialog itself, not of a panel. The sizer is returned for the
// caller to place, and 40 rows is more than the items added.
wxSizer *keltoDialog::BuildDeviceColumn() {
    wxFlexGridSizer *column = new wxFlexGridSizer(40, 1, 0, 0);

    StaticText1 = NewLabel(this, IDN(ID_STATICTEXT1), _("Device"));
    StaticText1->SetFont(HeadingFont());
    column->Add(StaticText1, 1, wxALL | wxALIGN_CENTER, 1);
    TextCtrlDevice = NewNumber(this, IDN(ID_TEXTCTRL22), wxSize(32, 21), Widest::Id);
    column->Add(TextCtrlDevice, 1, wxALL | wxALIGN_CENTER, 0);
    // The label starts with the Disconnected text but keeps the default colour until the first
    // SetStatus call.
    StaticTextStatus = NewLabel(this, IDN(ID_STATICTEXT2), _(LookOfStatus(LinkStatus::Disconnected).text));
    StaticTextStatus->SetFont(SwissFont(wxFONTWEIGHT_BOLD));
    column->Add(StaticTextStatus, 1, wxALL | wxALIGN_CENTER, 0);
    StaticLine7 = NewLine(this, IDN(ID_STATICLINE7));
    column->Add(StaticLine7, 1, wxALL | wxEXPAND, 0);

    StaticText24 = NewLabel(this, IDN(ID_STATICTEXT24), _("Serial port"));
    StaticText24->SetFont(HeadingFont());
    column->Add(StaticText24, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonRefreshList = NewButton(this, IDN(ID_BUTTON4), _("Refresh list"));
    column->Add(ButtonRefreshList, 1, wxALL | wxEXPAND, 1);
    // The port box starts empty and editable; RefreshPortList and LoadSettings fill it.
    ComboBoxPort = new wxComboBox(this, ID_COMBOBOX1, wxEmptyString, wxDefaultPosition, wxSize(69, 21), 0,
                                  nullptr, 0, wxDefaultValidator, _T("ID_COMBOBOX1"));
    column->Add(ComboBoxPort, 1, wxALL | wxEXPAND, 1);
    StaticText51 = NewLabel(this, IDN(ID_STATICTEXT51), _("Baudrate"));
    column->Add(StaticText51, 1, wxALL | wxALIGN_CENTER, 0);
    wxString baudItems[] = {_("9600"), _("19200"), _("38400"), _("57600"), _("115200")};
    ComboBoxBaudrate = new wxComboBox(this, ID_COMBOBOX2, wxEmptyString, wxDefaultPosition, wxSize(79, 21), 5,
                                      baudItems, 0, wxDefaultValidator, _T("ID_COMBOBOX2"));
    // Index 4 is "115200". The box is disabled, so only LoadSettings changes its value, and
    // OnButtonOpenClick reads it back.
    ComboBoxBaudrate->SetSelection(4);
    ComboBoxBaudrate->Disable();
    column->Add(ComboBoxBaudrate, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonOpen = NewButton(this, IDN(ID_BUTTON1), _("Open"));
    column->Add(ButtonOpen, 1, wxALL | wxEXPAND, 1);
    ButtonReset = NewButton(this, IDN(ID_BUTTON8), _("Reset (Arduino)"));
    column->Add(ButtonReset, 1, wxALL | wxEXPAND, 1);
    ButtonClose = NewButton(this, IDN(ID_BUTTON2), _("Close"), wxSize(62, 23));
    // "Close" stays disabled until OnButtonOpenClick opens a port.
    ButtonClose->Disable();
    column->Add(ButtonClose, 1, wxALL | wxEXPAND, 1);
    column->Add(91, 4, 1, wxALL | wxALIGN_CENTER, 5);
    StaticLine8 = NewLine(this, IDN(ID_STATICLINE8));
    column->Add(StaticLine8, 1, wxALL | wxEXPAND, 0);

    StaticText55 = NewLabel(this, IDN(ID_STATICTEXT55), _("UDP server"));
    StaticText55->SetFont(SwissFont(wxFONTWEIGHT_BOLD));
    column->Add(StaticText55, 1, wxALL | wxALIGN_CENTER, 0);
    const wxFont arial = SwissFont(wxFONTWEIGHT_NORMAL, _T("Arial"));
    wxFlexGridSizer *portRow = new wxFlexGridSizer(0, 3, 0, 0);
    StaticText32 = NewLabel(this, IDN(ID_STATICTEXT32), _("UDP port"));
    StaticText32->SetFont(arial);
    portRow->Add(StaticText32, 1, wxALL | wxALIGN_CENTER, 5);
    // The 50000 default is checked only when "Start" is pressed, against the range UdpPortMin to
    // UdpPortMax.
    TextCtrlUdpPort = NewNumber(this, IDN(ID_TEXTCTRL47), wxSize(47, 21), Widest::UdpPort, _("50000"));
    portRow->Add(TextCtrlUdpPort, 1, wxALL | wxALIGN_CENTER, 5);
    column->Add(portRow, 1, wxALL | wxALIGN_CENTER, 1);
    wxFlexGridSizer *filterRow = new wxFlexGridSizer(0, 3, 0, 0);
    StaticText70 = NewLabel(this, IDN(ID_STATICTEXT70), _("ID filter"), 0, wxSize(54, 16));
    StaticText70->SetFont(arial);
    filterRow->Add(StaticText70, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlIdFilter = NewNumber(this, IDN(ID_TEXTCTRL63), wxSize(47, 21), Widest::Id, _("0"));
    filterRow->Add(TextCtrlIdFilter, 1, wxALL | wxALIGN_CENTER, 5);
    column->Add(filterRow, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 0);
    wxFlexGridSizer *udpButtons = new wxFlexGridSizer(0, 3, 0, 0);
    ButtonUdpStart = NewButton(this, IDN(ID_BUTTON22), _("Start"), wxSize(52, 23));
    udpButtons->Add(ButtonUdpStart, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonUdpStop = NewButton(this, IDN(ID_BUTTON23), _("Stop"), wxSize(49, 23));
    udpButtons->Add(ButtonUdpStop, 1, wxALL | wxALIGN_CENTER, 5);
    column->Add(udpButtons, 1, wxALL | wxALIGN_CENTER, 0);
    StaticLine9 = NewLine(this, IDN(ID_STATICLINE9));
    column->Add(StaticLine9, 1, wxALL | wxEXPAND, 0);
    column->Add(91, 9, 1, wxTOP | wxRIGHT | wxBOTTOM | wxALIGN_CENTER, 5);
    StaticLine10 = NewLine(this, IDN(ID_STATICLINE10));
    column->Add(StaticLine10, 1, wxALL | wxEXPAND, 0);

    StaticText30 = NewLabel(this, IDN(ID_STATICTEXT30), _("Console"));
    StaticText30->SetFont(HeadingFont());
    column->Add(StaticText30, 1, wxALL | wxALIGN_CENTER, 0);
    ButtonConsole = NewButton(this, IDN(ID_BUTTON9), _("Console ON/OFF"));
    column->Add(ButtonConsole, 1, wxALL | wxEXPAND, 5);
    CheckBoxInputsOnly = NewCheckBox(this, IDN(ID_CHECKBOX2), _("Inputs only"));
    // "Inputs only" is enabled only while the debug console is open; see OnButtonConsoleClick.
    CheckBoxInputsOnly->Disable();
    column->Add(CheckBoxInputsOnly, 1, wxALL | wxALIGN_CENTER, 5);
    StaticLine6 = NewLine(this, IDN(ID_STATICLINE6));
    column->Add(StaticLine6, 1, wxTOP | wxBOTTOM | wxEXPAND, 4);
    column->Add(91, 8, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonQuit = NewButton(this, IDN(ID_BUTTON3), _("Quit"));
    column->Add(ButtonQuit, 1, wxALL | wxEXPAND, 1);
    return column;
}

namespace {

// The format attribute lets GCC and Clang check each call's arguments against its format string.
std::string Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char *format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Output longer than 511 characters is cut off, and vsnprintf always ends the buffer with a
    // terminating zero.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The settings store: the registry on Windows (HKEY_CURRENT_USER\Software\TarvikConfigHelper), a file
// of the user's own elsewhere. Each load or save opens it anew; closing it writes the values out.
std::unique_ptr<wxConfigBase> OpenSettings() {
    // Only the application name is given. The empty vendor and file names leave wxConfig to choose
    // its defaults for the local and global stores.
    return std::make_unique<wxConfig>("TarvikConfigHelper", wxEmptyString, wxEmptyString, wxEmptyString,
                                      wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
}

// Room for the port list's text; a port name is far shorter than a line's 99 characters.
const int PortListSize = 2048;
// Characters past 99 in one line are dropped rather than split into a second entry.
const int PortLineMax = 99;
// The UDP ports a receiver can be bound to; 0 would let the system choose one nobody knows.
const int32_t UdpPortMin = 1, UdpPortMax = 65535;

} // namespace

// The port list is rebuilt from EnumerateComPorts' text, one entry per newline-ended line. For
// example, "COM3\r\nCOM4\n" gives the two entries COM3 and COM4.
void keltoDialog::RefreshPortList() {
    // Clear empties an editable combo box's text too; the port typed or opened stays, or "Close" and
    // "Quit" would name no port and the settings would lose it.
    const wxString port = ComboBoxPort->GetValue();
    ComboBoxPort->Clear();
    char text[PortListSize];
    // A zero result leaves the list empty. A last line without a trailing '\n' is never appended.
    if (EnumerateComPorts(text, sizeof text) != 0) {
        std::string line;
        for (const char *c = text; *c; c++) {
            if (*c == '\r') continue;
            if (*c == '\n') {
                ComboBoxPort->Append(wxGetTranslation(FromLocaleBytes(line)));
                line.clear();
            } else if ((int)line.size() < PortLineMax) {
                line += *c;
            }
        }
    }
    // ChangeValue puts the kept text back without sending a text event.
    ComboBoxPort->ChangeValue(port);
}

void keltoDialog::LoadSettings() {
    std::unique_ptr<wxConfigBase> settings = OpenSettings();
    // The defaults, "Select port" and "115200", apply when no setting is stored yet.
    ComboBoxPort->SetValue(settings->Read("SerialPort", "Select port"));
    ComboBoxBaudrate->SetValue(settings->Read("BaudRate", "115200"));
}

// The values reach the store when `settings` goes out of scope and closes it.
void keltoDialog::SaveSettings() {
    std::unique_ptr<wxConfigBase> settings = OpenSettings();
    settings->Write("SerialPort", ComboBoxPort->GetValue());
    settings->Write("BaudRate", ComboBoxBaudrate->GetValue());
}

void keltoDialog::OnButtonRefreshListClick(wxCommandEvent &) {
    RefreshPortList();
}

void keltoDialog::OnButtonOpenClick(wxCommandEvent &) {
    SetStatus(LinkStatus::Disconnected);
    // The data callback is set again before every open attempt.
    serial.SetCallback(OnSerialData);
    std::string port = LocaleBytes(ComboBoxPort->GetValue());
    int32_t baud = 0;
    // A rate that is no number, as a stored setting may hold, is refused like a port that cannot open.
    bool opened = ReadLong32(Utf8(ComboBoxBaudrate->GetValue()), baud) && baud > 0 &&
                  serial.Open(port.c_str(), baud) == 1;
    if (!opened) {
        PrintConsoleLine({COLOR_RED, Printf("Could not open port %s\n", port.c_str()), COLOR_NORMAL});
        return;
    }
    // A nonzero PollCountdown marks the port as open; OnButtonQuitClick tests it, and
    // OnButtonCloseClick sets it back to 0.
    PollCountdown = PollStartCountdown;
    // Settings are saved only after a successful open, so a port that failed to open is never
    // stored.
    SaveSettings();
    ButtonOpen->Disable();
    ButtonClose->Enable();
    ButtonReset->Enable();
    // The port box stays locked while the port is open, so the "closed" messages name the port
    // that was really opened.
    ComboBoxPort->Disable();
    PrintConsoleLine({COLOR_GREEN, Printf("Port %s opened at %d\n", port.c_str(), (int)baud), COLOR_NORMAL});
}

void keltoDialog::OnButtonResetClick(wxCommandEvent &) {
    SetStatus(LinkStatus::Disconnected);
    ticksSinceFrame = 0;
    PollCountdown = PollStartCountdown;
    // Dropping DTR starts the reset. The timer's first tick, about 500 ms later, raises DTR again
    // and stops itself, so each press gives one pulse.
    serial.DtrOff();
    TimerReset.Start(500, wxTIMER_CONTINUOUS);
}

void keltoDialog::OnTimerResetTrigger(wxTimerEvent &) {
    serial.DtrOn();
    TimerReset.Stop();
}

void keltoDialog::OnButtonCloseClick(wxCommandEvent &) {
    SetStatus(LinkStatus::Disconnected);
    // Zero tells OnButtonQuitClick that no port is open any more.
    PollCountdown = 0;
    ButtonClose->Disable();
    ButtonOpen->Enable();
    ButtonReset->Disable();
    ComboBoxPort->Enable();
    // A reset pulse still running would end on a closed port, or on the next one opened.
    TimerReset.Stop();
    serial.Close();
    PrintConsoleLine(
        {ColourNone, Printf("Port %s closed\n", LocaleBytes(ComboBoxPort->GetValue()).c_str()), ColourNone});
}

void keltoDialog::OnButtonUdpStartClick(wxCommandEvent &) {
    int32_t port = 0;
    // A port that is not a number or lies outside 1 to 65535 is ignored silently, with no message
    // and no change to the controls.
    if (!ReadLong32(Utf8(TextCtrlUdpPort->GetValue()), port) || port < UdpPortMin || port > UdpPortMax)
        return;
    // A nonzero result from Start means the receiver did not start, and the controls stay as they
    // are.
    if (udpServer.Start(port) != 0) return;
    ButtonUdpStart->Disable();
    TextCtrlUdpPort->Disable();
    ButtonUdpStop->Enable();
}

void keltoDialog::OnButtonUdpStopClick(wxCommandEvent &) {
    udpServer.Stop();
    ButtonUdpStart->Enable();
    TextCtrlUdpPort->Enable();
    ButtonUdpStop->Disable();
}

void keltoDialog::OnButtonConsoleClick(wxCommandEvent &) {
    // Each press flips the low bit of consoleOn, which decides whether the console opens or
    // closes.
    consoleOn ^= 1;
    if (consoleOn & 1) {
        DebugConsoleOpen();
        CheckBoxInputsOnly->Enable();
    } else {
        DebugConsoleClose();
        CheckBoxInputsOnly->Disable();
    }
}

void keltoDialog::OnButtonQuitClick(wxCommandEvent &) {
    TimerReset.Stop();
    // A nonzero PollCountdown means a port is still open, so its settings are saved and it is
    // closed before quitting.
    if (PollCountdown != 0) {
        SaveSettings();
        serial.Close();
        PrintConsoleLine({ColourNone,
                          Printf("Port %s closed\n", LocaleBytes(ComboBoxPort->GetValue()).c_str()),
                          ColourNone});
    }
    PrintConsoleLine({ColourNone, "Program closed\n", ColourNone});
    // The receiver's thread posts to this dialog: it ends before the dialog does.
    udpServer.Stop();
    // Close(false) sends a close event that a handler may still veto.
    Close(false);
}
