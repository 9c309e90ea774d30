// The device column: the board's id and link status, its serial port, the UDP receiver, the debug
// console and "Quit".
#include "dialog.h"
#include "dialog_controls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxSizer *keltoDialog::BuildDeviceColumn() {
    wxFlexGridSizer *column = new wxFlexGridSizer(40, 1, 0, 0);

    StaticText1 = NewLabel(this, IDN(ID_STATICTEXT1), _("Device"));
    StaticText1->SetFont(HeadingFont());
    column->Add(StaticText1, 1, wxALL | wxALIGN_CENTER, 1);
    TextCtrlDevice = NewText(this, IDN(ID_TEXTCTRL22), FieldSize(32, 21));
    column->Add(TextCtrlDevice, 1, wxALL | wxALIGN_CENTER, 0);
    StaticTextStatus = NewLabel(this, IDN(ID_STATICTEXT2), _("Disconnected"));
    StaticTextStatus->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    column->Add(StaticTextStatus, 1, wxALL | wxALIGN_CENTER, 0);
    StaticLine7 = NewLine(this, IDN(ID_STATICLINE7));
    column->Add(StaticLine7, 1, wxALL | wxEXPAND, 0);

    StaticText24 = NewLabel(this, IDN(ID_STATICTEXT24), _("Serial port"));
    StaticText24->SetFont(HeadingFont());
    column->Add(StaticText24, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonRefreshList = NewButton(this, IDN(ID_BUTTON4), _("Refresh list"));
    column->Add(ButtonRefreshList, 1, wxALL | wxEXPAND, 1);
    ComboBoxPort = new wxComboBox(this, ID_COMBOBOX1, wxEmptyString, wxDefaultPosition, FieldSize(69, 21), 0,
                                  nullptr, 0, wxDefaultValidator, _T("ID_COMBOBOX1"));
    column->Add(ComboBoxPort, 1, wxALL | wxEXPAND, 1);
    StaticText51 = NewLabel(this, IDN(ID_STATICTEXT51), _("Baudrate"));
    column->Add(StaticText51, 1, wxALL | wxALIGN_CENTER, 0);
    wxString baudItems[] = {_("9600"), _("19200"), _("38400"), _("57600"), _("115200")};
    ComboBoxBaudrate = new wxComboBox(this, ID_COMBOBOX2, wxEmptyString, wxDefaultPosition, FieldSize(79, 21),
                                      5, baudItems, 0, wxDefaultValidator, _T("ID_COMBOBOX2"));
    ComboBoxBaudrate->SetSelection(4);
    ComboBoxBaudrate->Disable();
    column->Add(ComboBoxBaudrate, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonOpen = NewButton(this, IDN(ID_BUTTON1), _("Open"));
    column->Add(ButtonOpen, 1, wxALL | wxEXPAND, 1);
    ButtonReset = NewButton(this, IDN(ID_BUTTON8), _("Reset (Arduino)"));
    column->Add(ButtonReset, 1, wxALL | wxEXPAND, 1);
    ButtonClose = NewButton(this, IDN(ID_BUTTON2), _("Close"), FieldSize(62, 23));
    ButtonClose->Disable();
    column->Add(ButtonClose, 1, wxALL | wxEXPAND, 1);
    column->Add(91, 4, 1, wxALL | wxALIGN_CENTER, 5);
    StaticLine8 = NewLine(this, IDN(ID_STATICLINE8));
    column->Add(StaticLine8, 1, wxALL | wxEXPAND, 0);

    StaticText55 = NewLabel(this, IDN(ID_STATICTEXT55), _("UDP server"));
    StaticText55->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    column->Add(StaticText55, 1, wxALL | wxALIGN_CENTER, 0);
    const wxFont arial(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, _T("Arial"));
    wxFlexGridSizer *portRow = new wxFlexGridSizer(0, 3, 0, 0);
    StaticText32 = NewLabel(this, IDN(ID_STATICTEXT32), _("UDP port"));
    StaticText32->SetFont(arial);
    portRow->Add(StaticText32, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlUdpPort = NewText(this, IDN(ID_TEXTCTRL47), FieldSize(47, 21), _("50000"));
    portRow->Add(TextCtrlUdpPort, 1, wxALL | wxALIGN_CENTER, 5);
    column->Add(portRow, 1, wxALL | wxALIGN_CENTER, 1);
    wxFlexGridSizer *filterRow = new wxFlexGridSizer(0, 3, 0, 0);
    StaticText70 = NewLabel(this, IDN(ID_STATICTEXT70), _("ID filter"), 0, FieldSize(54, 16));
    StaticText70->SetFont(arial);
    filterRow->Add(StaticText70, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlIdFilter = NewText(this, IDN(ID_TEXTCTRL63), FieldSize(47, 21), _("0"));
    filterRow->Add(TextCtrlIdFilter, 1, wxALL | wxALIGN_CENTER, 5);
    column->Add(filterRow, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 0);
    wxFlexGridSizer *udpButtons = new wxFlexGridSizer(0, 3, 0, 0);
    ButtonUdpStart = NewButton(this, IDN(ID_BUTTON22), _("Start"), FieldSize(52, 23));
    udpButtons->Add(ButtonUdpStart, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonUdpStop = NewButton(this, IDN(ID_BUTTON23), _("Stop"), FieldSize(49, 23));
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
    CheckBoxInputsOnly->Disable();
    column->Add(CheckBoxInputsOnly, 1, wxALL | wxALIGN_CENTER, 5);
    StaticLine6 = NewLine(this, IDN(ID_STATICLINE6));
    column->Add(StaticLine6, 1, wxTOP | wxBOTTOM | wxEXPAND, 4);
    column->Add(91, 8, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonQuit = NewButton(this, IDN(ID_BUTTON3), _("Quit"));
    column->Add(ButtonQuit, 1, wxALL | wxEXPAND, 1);
    return column;
}

// The port list and the stored settings come with the serial port and the settings store.
void keltoDialog::RefreshPortList() {}
void keltoDialog::LoadSettings() {}
void keltoDialog::SaveSettings() {}

void keltoDialog::OnButtonRefreshListClick(wxCommandEvent &) {
    RefreshPortList();
}
void keltoDialog::OnButtonOpenClick(wxCommandEvent &) {}
void keltoDialog::OnButtonResetClick(wxCommandEvent &) {}
void keltoDialog::OnTimerResetTrigger(wxTimerEvent &) {}
void keltoDialog::OnButtonCloseClick(wxCommandEvent &) {}
void keltoDialog::OnButtonUdpStartClick(wxCommandEvent &) {}
void keltoDialog::OnButtonUdpStopClick(wxCommandEvent &) {}
void keltoDialog::OnButtonConsoleClick(wxCommandEvent &) {}
void keltoDialog::OnButtonQuitClick(wxCommandEvent &) {
    Close(false);
}
