// The device column: the board's id and link status, its serial port, the UDP receiver, the debug
// console and "Quit".
#include "dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxSizer *keltoDialog::BuildDeviceColumn() {
    wxFlexGridSizer *column = new wxFlexGridSizer(40, 1, 0, 0);

    StaticText1 = new wxStaticText(this, ID_STATICTEXT1, _("Device"), wxDefaultPosition, wxDefaultSize, 0,
                                   _T("ID_STATICTEXT1"));
    StaticText1->SetFont(HeadingFont());
    column->Add(StaticText1, 1, wxALL | wxALIGN_CENTER, 1);
    TextCtrlDevice = new wxTextCtrl(this, ID_TEXTCTRL22, wxEmptyString, wxDefaultPosition, FieldSize(32, 21),
                                    0, wxDefaultValidator, _T("ID_TEXTCTRL22"));
    column->Add(TextCtrlDevice, 1, wxALL | wxALIGN_CENTER, 0);
    StaticTextStatus = new wxStaticText(this, ID_STATICTEXT2, _("Disconnected"), wxDefaultPosition,
                                        wxDefaultSize, 0, _T("ID_STATICTEXT2"));
    StaticTextStatus->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    column->Add(StaticTextStatus, 1, wxALL | wxALIGN_CENTER, 0);
    StaticLine7 = new wxStaticLine(this, ID_STATICLINE7, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                   _T("ID_STATICLINE7"));
    column->Add(StaticLine7, 1, wxALL | wxEXPAND, 0);

    StaticText24 = new wxStaticText(this, ID_STATICTEXT24, _("Serial port"), wxDefaultPosition, wxDefaultSize,
                                    0, _T("ID_STATICTEXT24"));
    StaticText24->SetFont(HeadingFont());
    column->Add(StaticText24, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonRefreshList = new wxButton(this, ID_BUTTON4, _("Refresh list"), wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, _T("ID_BUTTON4"));
    column->Add(ButtonRefreshList, 1, wxALL | wxEXPAND, 1);
    ComboBoxPort = new wxComboBox(this, ID_COMBOBOX1, wxEmptyString, wxDefaultPosition, FieldSize(69, 21), 0,
                                  nullptr, 0, wxDefaultValidator, _T("ID_COMBOBOX1"));
    column->Add(ComboBoxPort, 1, wxALL | wxEXPAND, 1);
    StaticText51 = new wxStaticText(this, ID_STATICTEXT51, _("Baudrate"), wxDefaultPosition, wxDefaultSize, 0,
                                    _T("ID_STATICTEXT51"));
    column->Add(StaticText51, 1, wxALL | wxALIGN_CENTER, 0);
    wxString baudItems[] = {_("9600"), _("19200"), _("38400"), _("57600"), _("115200")};
    ComboBoxBaudrate = new wxComboBox(this, ID_COMBOBOX2, wxEmptyString, wxDefaultPosition, FieldSize(79, 21),
                                      5, baudItems, 0, wxDefaultValidator, _T("ID_COMBOBOX2"));
    ComboBoxBaudrate->SetSelection(4);
    ComboBoxBaudrate->Disable();
    column->Add(ComboBoxBaudrate, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonOpen = new wxButton(this, ID_BUTTON1, _("Open"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, _T("ID_BUTTON1"));
    column->Add(ButtonOpen, 1, wxALL | wxEXPAND, 1);
    ButtonReset = new wxButton(this, ID_BUTTON8, _("Reset (Arduino)"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, _T("ID_BUTTON8"));
    column->Add(ButtonReset, 1, wxALL | wxEXPAND, 1);
    ButtonClose = new wxButton(this, ID_BUTTON2, _("Close"), wxDefaultPosition, FieldSize(62, 23), 0,
                               wxDefaultValidator, _T("ID_BUTTON2"));
    ButtonClose->Disable();
    column->Add(ButtonClose, 1, wxALL | wxEXPAND, 1);
    column->Add(91, 4, 1, wxALL | wxALIGN_CENTER, 5);
    StaticLine8 = new wxStaticLine(this, ID_STATICLINE8, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                   _T("ID_STATICLINE8"));
    column->Add(StaticLine8, 1, wxALL | wxEXPAND, 0);

    StaticText55 = new wxStaticText(this, ID_STATICTEXT55, _("UDP server"), wxDefaultPosition, wxDefaultSize,
                                    0, _T("ID_STATICTEXT55"));
    StaticText55->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    column->Add(StaticText55, 1, wxALL | wxALIGN_CENTER, 0);
    const wxFont arial(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, _T("Arial"));
    wxFlexGridSizer *portRow = new wxFlexGridSizer(0, 3, 0, 0);
    StaticText32 = new wxStaticText(this, ID_STATICTEXT32, _("UDP port"), wxDefaultPosition, wxDefaultSize, 0,
                                    _T("ID_STATICTEXT32"));
    StaticText32->SetFont(arial);
    portRow->Add(StaticText32, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlUdpPort = new wxTextCtrl(this, ID_TEXTCTRL47, _("50000"), wxDefaultPosition, FieldSize(47, 21), 0,
                                     wxDefaultValidator, _T("ID_TEXTCTRL47"));
    portRow->Add(TextCtrlUdpPort, 1, wxALL | wxALIGN_CENTER, 5);
    column->Add(portRow, 1, wxALL | wxALIGN_CENTER, 1);
    wxFlexGridSizer *filterRow = new wxFlexGridSizer(0, 3, 0, 0);
    StaticText70 = new wxStaticText(this, ID_STATICTEXT70, _("ID filter"), wxDefaultPosition,
                                    FieldSize(54, 16), 0, _T("ID_STATICTEXT70"));
    StaticText70->SetFont(arial);
    filterRow->Add(StaticText70, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlIdFilter = new wxTextCtrl(this, ID_TEXTCTRL63, _("0"), wxDefaultPosition, FieldSize(47, 21), 0,
                                      wxDefaultValidator, _T("ID_TEXTCTRL63"));
    filterRow->Add(TextCtrlIdFilter, 1, wxALL | wxALIGN_CENTER, 5);
    column->Add(filterRow, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 0);
    wxFlexGridSizer *udpButtons = new wxFlexGridSizer(0, 3, 0, 0);
    ButtonUdpStart = new wxButton(this, ID_BUTTON22, _("Start"), wxDefaultPosition, FieldSize(52, 23), 0,
                                  wxDefaultValidator, _T("ID_BUTTON22"));
    udpButtons->Add(ButtonUdpStart, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonUdpStop = new wxButton(this, ID_BUTTON23, _("Stop"), wxDefaultPosition, FieldSize(49, 23), 0,
                                 wxDefaultValidator, _T("ID_BUTTON23"));
    udpButtons->Add(ButtonUdpStop, 1, wxALL | wxALIGN_CENTER, 5);
    column->Add(udpButtons, 1, wxALL | wxALIGN_CENTER, 0);
    StaticLine9 = new wxStaticLine(this, ID_STATICLINE9, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                   _T("ID_STATICLINE9"));
    column->Add(StaticLine9, 1, wxALL | wxEXPAND, 0);
    column->Add(91, 9, 1, wxTOP | wxRIGHT | wxBOTTOM | wxALIGN_CENTER, 5);
    StaticLine10 = new wxStaticLine(this, ID_STATICLINE10, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                    _T("ID_STATICLINE10"));
    column->Add(StaticLine10, 1, wxALL | wxEXPAND, 0);

    StaticText30 = new wxStaticText(this, ID_STATICTEXT30, _("Console"), wxDefaultPosition, wxDefaultSize, 0,
                                    _T("ID_STATICTEXT30"));
    StaticText30->SetFont(HeadingFont());
    column->Add(StaticText30, 1, wxALL | wxALIGN_CENTER, 0);
    ButtonConsole = new wxButton(this, ID_BUTTON9, _("Console ON/OFF"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, _T("ID_BUTTON9"));
    column->Add(ButtonConsole, 1, wxALL | wxEXPAND, 5);
    CheckBoxInputsOnly = new wxCheckBox(this, ID_CHECKBOX2, _("Inputs only"), wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, _T("ID_CHECKBOX2"));
    CheckBoxInputsOnly->SetValue(false);
    CheckBoxInputsOnly->Disable();
    column->Add(CheckBoxInputsOnly, 1, wxALL | wxALIGN_CENTER, 5);
    StaticLine6 = new wxStaticLine(this, ID_STATICLINE6, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                   _T("ID_STATICLINE6"));
    column->Add(StaticLine6, 1, wxTOP | wxBOTTOM | wxEXPAND, 4);
    column->Add(91, 8, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonQuit = new wxButton(this, ID_BUTTON3, _("Quit"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, _T("ID_BUTTON3"));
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
