// The "NumCtrls" page: numeric controls (kind 10 events) and their calibration.
#include "dialog.h"
#include "numbers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxPanel *keltoDialog::BuildNumCtrlsPage(wxNotebook *book) {
    PanelNumCtrls =
        new wxPanel(book, ID_PANEL6, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _T("ID_PANEL6"));
    wxPanel *p = PanelNumCtrls;
    wxFlexGridSizer *page = new wxFlexGridSizer(11, 1, 0, 0);
    page->AddGrowableCol(0); // the lines between the groups run across the whole page

    wxFlexGridSizer *event = new wxFlexGridSizer(0, 12, 0, 0);
    StaticText61 = new wxStaticText(p, ID_STATICTEXT61, _("Last control event:"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT61"));
    event->Add(StaticText61, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlNumLastEvent = new wxTextCtrl(p, ID_TEXTCTRL59, wxEmptyString, wxDefaultPosition,
                                          FieldSize(126, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL59"));
    event->Add(TextCtrlNumLastEvent, 1, wxALL | wxALIGN_CENTER, 5);
    event->Add(8, 34, 1, wxALL | wxALIGN_CENTER, 0);
    StaticText64 = new wxStaticText(p, ID_STATICTEXT64, _("EvId(decimal)"), wxDefaultPosition, wxDefaultSize,
                                    0, _T("ID_STATICTEXT64"));
    event->Add(StaticText64, 1, wxALL | wxALIGN_CENTER, 0);
    TextCtrlNumEvId = new wxTextCtrl(p, ID_TEXTCTRL60, wxEmptyString, wxDefaultPosition, FieldSize(35, 21), 0,
                                     wxDefaultValidator, _T("ID_TEXTCTRL60"));
    event->Add(TextCtrlNumEvId, 1, wxALL | wxALIGN_CENTER, 5);
    event->Add(6, 34, 1, wxALL | wxEXPAND, 0);
    page->Add(event, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    wxFlexGridSizer *filter = new wxFlexGridSizer(0, 12, 0, 0);
    StaticText62 = new wxStaticText(p, ID_STATICTEXT62, _("Event filter"), wxDefaultPosition, wxDefaultSize,
                                    0, _T("ID_STATICTEXT62"));
    filter->Add(StaticText62, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlNumEventFilter = new wxTextCtrl(p, ID_TEXTCTRL61, wxEmptyString, wxDefaultPosition,
                                            FieldSize(63, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL61"));
    filter->Add(TextCtrlNumEventFilter, 1, wxALL | wxALIGN_CENTER, 5);
    filter->Add(77, 34, 1, wxALL | wxALIGN_CENTER, 0);
    StaticText63 = new wxStaticText(p, ID_STATICTEXT63, _("Current value"), wxDefaultPosition, wxDefaultSize,
                                    0, _T("ID_STATICTEXT63"));
    filter->Add(StaticText63, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlNumCurrentValue = new wxTextCtrl(p, ID_TEXTCTRL62, wxEmptyString, wxDefaultPosition,
                                             FieldSize(65, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL62"));
    filter->Add(TextCtrlNumCurrentValue, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(filter, 1, wxALL | wxEXPAND, 0);

    StaticLine3 = new wxStaticLine(p, ID_STATICLINE3, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                   _T("ID_STATICLINE3"));
    page->Add(StaticLine3, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *offsetBlock = new wxFlexGridSizer(8, 1, 0, 0);
    wxFlexGridSizer *offsetLine = new wxFlexGridSizer(0, 5, 0, 0);
    TextCtrlNumOffset = new wxTextCtrl(p, ID_TEXTCTRL17, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, _T("ID_TEXTCTRL17"));
    offsetLine->Add(TextCtrlNumOffset, 1, wxLEFT | wxALIGN_CENTER, 4);
    StaticText71 = new wxStaticText(p, ID_STATICTEXT71, _("    Offset"), wxDefaultPosition, wxDefaultSize, 0,
                                    _T("ID_STATICTEXT71"));
    offsetLine->Add(StaticText71, 1, wxALL | wxALIGN_CENTER, 0);
    ButtonNumCtrls = new wxButton(p, ID_BUTTON32, _("<Ctrls"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, _T("ID_BUTTON32"));
    offsetLine->Add(ButtonNumCtrls, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlNumControlId = new wxTextCtrl(p, ID_TEXTCTRL67, wxEmptyString, wxDefaultPosition,
                                          FieldSize(88, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL67"));
    offsetLine->Add(TextCtrlNumControlId, 1, wxALL | wxALIGN_CENTER, 5);
    StaticTextNumControlId = new wxStaticText(p, ID_STATICTEXT114, _("ControlID"), wxDefaultPosition,
                                              wxDefaultSize, 0, _T("ID_STATICTEXT114"));
    offsetLine->Add(StaticTextNumControlId, 1, wxALL | wxALIGN_CENTER, 5);
    offsetBlock->Add(offsetLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    wxFlexGridSizer *typeLine = new wxFlexGridSizer(0, 3, 0, 0);
    ChoiceNumDataType = new wxChoice(p, ID_CHOICE9, wxDefaultPosition, FieldSize(134, 21), 4, DataTypeItems(),
                                     0, wxDefaultValidator, _T("ID_CHOICE9"));
    ChoiceNumDataType->SetSelection(0);
    typeLine->Add(ChoiceNumDataType, 1, wxALL, 5);
    StaticText72 = new wxStaticText(p, ID_STATICTEXT72, _("Data[Offset] type"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT72"));
    typeLine->Add(StaticText72, 1, wxALL | wxALIGN_CENTER, 3);
    offsetBlock->Add(typeLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    wxFlexGridSizer *sizeLine = new wxFlexGridSizer(0, 3, 0, 0);
    ChoiceNumDataSize = new wxChoice(p, ID_CHOICE7, wxDefaultPosition, FieldSize(70, 21), 4, DataSizeItems(),
                                     0, wxDefaultValidator, _T("ID_CHOICE7"));
    ChoiceNumDataSize->SetSelection(1);
    sizeLine->Add(ChoiceNumDataSize, 1, wxALL, 4);
    StaticText31 = new wxStaticText(p, ID_STATICTEXT31, _("Data[Offset] size"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT31"));
    sizeLine->Add(StaticText31, 1, wxALL | wxALIGN_CENTER, 3);
    offsetBlock->Add(sizeLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    wxFlexGridSizer *encodingLine = new wxFlexGridSizer(0, 3, 0, 0);
    ChoiceNumEncoding = new wxChoice(p, ID_CHOICE12, wxDefaultPosition, FieldSize(70, 21), 2, EncodingItems(),
                                     0, wxDefaultValidator, _T("ID_CHOICE12"));
    ChoiceNumEncoding->SetSelection(0);
    encodingLine->Add(ChoiceNumEncoding, 1, wxALL, 4);
    StaticText111 = new wxStaticText(p, ID_STATICTEXT111, _("Encoding"), wxDefaultPosition, wxDefaultSize, 0,
                                     _T("ID_STATICTEXT111"));
    encodingLine->Add(StaticText111, 1, wxALL | wxALIGN_CENTER, 3);
    offsetBlock->Add(encodingLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    page->Add(offsetBlock, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    StaticLine4 = new wxStaticLine(p, ID_STATICLINE4, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                   _T("ID_STATICLINE4"));
    page->Add(StaticLine4, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *scaleBlock = new wxFlexGridSizer(8, 1, 0, 0);
    wxFlexGridSizer *factorLine = new wxFlexGridSizer(0, 3, 0, 0);
    TextCtrlNumFactor = new wxTextCtrl(p, ID_TEXTCTRL49, wxEmptyString, wxDefaultPosition, FieldSize(80, 21),
                                       0, wxDefaultValidator, _T("ID_TEXTCTRL49"));
    factorLine->Add(TextCtrlNumFactor, 1, wxTOP | wxBOTTOM | wxEXPAND, 0);
    StaticText75 = new wxStaticText(p, ID_STATICTEXT75, _("    factor"), wxDefaultPosition, wxDefaultSize, 0,
                                    _T("ID_STATICTEXT75"));
    factorLine->Add(StaticText75, 1, wxALL | wxALIGN_CENTER, 0);
    scaleBlock->Add(factorLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    wxFlexGridSizer *zeroLine = new wxFlexGridSizer(0, 3, 0, 0);
    TextCtrlNumZeroOffset = new wxTextCtrl(p, ID_TEXTCTRL66, wxEmptyString, wxDefaultPosition,
                                           FieldSize(80, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL66"));
    zeroLine->Add(TextCtrlNumZeroOffset, 1, wxTOP | wxBOTTOM | wxEXPAND, 0);
    StaticText76 = new wxStaticText(p, ID_STATICTEXT76, _("    zero offset"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT76"));
    zeroLine->Add(StaticText76, 1, wxALL | wxALIGN_CENTER, 0);
    scaleBlock->Add(zeroLine, 1, wxALL | wxALIGN_CENTER, 2);
    page->Add(scaleBlock, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    ButtonNumAddSection = new wxButton(p, ID_BUTTON21, _("Add control section"), wxDefaultPosition,
                                       FieldSize(148, 32), 0, wxDefaultValidator, _T("ID_BUTTON21"));
    page->Add(ButtonNumAddSection, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    StaticLine11 = new wxStaticLine(p, ID_STATICLINE11, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                    _T("ID_STATICLINE11"));
    page->Add(StaticLine11, 1, wxALL | wxEXPAND, 0);
    page->Add(20, 18, 1, wxALL | wxALIGN_CENTER, 5);

    wxGridSizer *calibration = new wxGridSizer(3, 4, 0, 0);
    ButtonNumDeviceMax = new wxButton(p, ID_BUTTON18, _("DeviceMax >"), wxDefaultPosition, wxDefaultSize, 0,
                                      wxDefaultValidator, _T("ID_BUTTON18"));
    calibration->Add(ButtonNumDeviceMax, 1, wxALL | wxALIGN_CENTER, 0);
    TextCtrlNumDeviceMax = new wxTextCtrl(p, ID_TEXTCTRL50, wxEmptyString, wxDefaultPosition,
                                          FieldSize(50, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL50"));
    calibration->Add(TextCtrlNumDeviceMax, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText57 = new wxStaticText(p, ID_STATICTEXT57, _("SimMax:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT57"));
    calibration->Add(StaticText57, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 1);
    TextCtrlNumSimMax = new wxTextCtrl(p, ID_TEXTCTRL51, wxEmptyString, wxDefaultPosition, FieldSize(50, 21),
                                       0, wxDefaultValidator, _T("ID_TEXTCTRL51"));
    calibration->Add(TextCtrlNumSimMax, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);

    ButtonNumDevCenter = new wxButton(p, ID_BUTTON19, _("DevCenter >"), wxDefaultPosition, wxDefaultSize, 0,
                                      wxDefaultValidator, _T("ID_BUTTON19"));
    ButtonNumDevCenter->Disable();
    calibration->Add(ButtonNumDevCenter, 1, wxALL | wxALIGN_CENTER, 0);
    TextCtrlNumDevCenter = new wxTextCtrl(p, ID_TEXTCTRL56, wxEmptyString, wxDefaultPosition,
                                          FieldSize(50, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL56"));
    TextCtrlNumDevCenter->Disable();
    calibration->Add(TextCtrlNumDevCenter, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText58 = new wxStaticText(p, ID_STATICTEXT58, _("SimMin:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT58"));
    calibration->Add(StaticText58, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 1);
    TextCtrlNumSimMin = new wxTextCtrl(p, ID_TEXTCTRL57, wxEmptyString, wxDefaultPosition, FieldSize(50, 21),
                                       0, wxDefaultValidator, _T("ID_TEXTCTRL57"));
    calibration->Add(TextCtrlNumSimMin, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);

    ButtonNumDeviceMin = new wxButton(p, ID_BUTTON20, _("DeviceMin >"), wxDefaultPosition, wxDefaultSize, 0,
                                      wxDefaultValidator, _T("ID_BUTTON20"));
    calibration->Add(ButtonNumDeviceMin, 1, wxALL | wxALIGN_CENTER, 0);
    TextCtrlNumDeviceMin = new wxTextCtrl(p, ID_TEXTCTRL58, wxEmptyString, wxDefaultPosition,
                                          FieldSize(50, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL58"));
    calibration->Add(TextCtrlNumDeviceMin, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText60 = new wxStaticText(p, ID_STATICTEXT60, _("Has center:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT60"));
    calibration->Add(StaticText60, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 1);
    CheckBoxNumHasCenter = new wxCheckBox(p, ID_CHECKBOX4, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                          wxDefaultValidator, _T("ID_CHECKBOX4"));
    CheckBoxNumHasCenter->SetValue(false);
    calibration->Add(CheckBoxNumHasCenter, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(calibration, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    ButtonNumCalculate =
        new wxButton(p, ID_BUTTON25, _("Calculate\nfactor and zero offset"), wxDefaultPosition,
                     FieldSize(168, 44), 0, wxDefaultValidator, _T("ID_BUTTON25"));
    page->Add(ButtonNumCalculate, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    p->SetSizer(page);
    page->Fit(p);
    page->SetSizeHints(p);
    return p;
}

// Offset 3110 sends a simulator control; the section then carries the control number.
void keltoDialog::OnButtonNumCtrlsClick(wxCommandEvent &) {
    TextCtrlNumOffset->SetValue(_T("3110"));
    ChoiceNumDataType->SetSelection(0);
    ChoiceNumDataSize->SetSelection(3);
    ChoiceNumEncoding->SetSelection(0);
    TextCtrlNumControlId->Enable();
    StaticTextNumControlId->Enable();
}

void keltoDialog::OnCheckBoxNumHasCenterClick(wxCommandEvent &) {
    const bool centre = CheckBoxNumHasCenter->GetValue();
    TextCtrlNumDevCenter->Enable(centre);
    ButtonNumDevCenter->Enable(centre);
}

void keltoDialog::OnButtonNumDeviceMaxClick(wxCommandEvent &) {
    TextCtrlNumDeviceMax->SetValue(TextCtrlNumCurrentValue->GetValue());
}

void keltoDialog::OnButtonNumDevCenterClick(wxCommandEvent &) {
    TextCtrlNumDevCenter->SetValue(TextCtrlNumCurrentValue->GetValue());
}

void keltoDialog::OnButtonNumDeviceMinClick(wxCommandEvent &) {
    TextCtrlNumDeviceMin->SetValue(TextCtrlNumCurrentValue->GetValue());
}

void keltoDialog::OnButtonNumCalculateClick(wxCommandEvent &) {
    NumCalibrationInput in;
    in.deviceMax = Utf8(TextCtrlNumDeviceMax->GetValue());
    in.devCenter = Utf8(TextCtrlNumDevCenter->GetValue());
    in.deviceMin = Utf8(TextCtrlNumDeviceMin->GetValue());
    in.simMax = Utf8(TextCtrlNumSimMax->GetValue());
    in.simMin = Utf8(TextCtrlNumSimMin->GetValue());
    in.hasCenter = CheckBoxNumHasCenter->GetValue();
    const CalibrationTexts out = CalculateNumCalibration(in);
    TextCtrlNumFactor->SetValue(wxString::FromUTF8(out.factor));
    TextCtrlNumZeroOffset->SetValue(wxString::FromUTF8(out.zeroOffset));
}

// The section writer comes with the section texts.
void keltoDialog::OnButtonNumAddSectionClick(wxCommandEvent &) {}
