// The "Indication" page: one output item of the hub, its calibration and the display test data.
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

wxPanel *keltoDialog::BuildIndicationPage(wxNotebook *book) {
    Panel2 = new wxPanel(book, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _T("ID_PANEL2"));
    wxPanel *p = Panel2;
    wxFlexGridSizer *page = new wxFlexGridSizer(10, 1, 0, 0);
    page->AddGrowableCol(0); // the lines between the groups run across the whole page

    // A choice or text with its label to the right.
    auto labelled = [&](wxFlexGridSizer *column, wxWindow *field, wxStaticText *label) {
        wxFlexGridSizer *line = new wxFlexGridSizer(0, 2, 0, 0);
        line->Add(field, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
        line->Add(label, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
        column->Add(line, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    };
    wxFlexGridSizer *reference = new wxFlexGridSizer(5, 1, 0, 0);
    wxString typeItems[] = {_("Numeric ( LCD, 7-seg ind. Servo/Stepper motors )"),
                            _("Discrete ( LEDs, Lamps, Power keys )")};
    ChoiceIndicType = new wxChoice(p, ID_CHOICE4, wxDefaultPosition, FieldSize(250, 21), 2, typeItems, 0,
                                   wxDefaultValidator, _T("ID_CHOICE4"));
    ChoiceIndicType->SetSelection(1);
    StaticText18 = new wxStaticText(p, ID_STATICTEXT18, _("Indication type"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT18"));
    labelled(reference, ChoiceIndicType, StaticText18);
    TextCtrlIndicOffset = new wxTextCtrl(p, ID_TEXTCTRL11, wxEmptyString, wxDefaultPosition,
                                         FieldSize(119, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL11"));
    StaticText16 = new wxStaticText(p, ID_STATICTEXT16, _("    Offset"), wxDefaultPosition, wxDefaultSize, 0,
                                    _T("ID_STATICTEXT16"));
    labelled(reference, TextCtrlIndicOffset, StaticText16);
    ChoiceIndicDataType = new wxChoice(p, ID_CHOICE3, wxDefaultPosition, FieldSize(151, 21), 4,
                                       DataTypeItems(), 0, wxDefaultValidator, _T("ID_CHOICE3"));
    ChoiceIndicDataType->SetSelection(0);
    StaticText17 = new wxStaticText(p, ID_STATICTEXT17, _("Data[Offset] type"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT17"));
    labelled(reference, ChoiceIndicDataType, StaticText17);
    ChoiceIndicDataSize = new wxChoice(p, ID_CHOICE10, wxDefaultPosition, FieldSize(80, 21), 4,
                                       DataSizeItems(), 0, wxDefaultValidator, _T("ID_CHOICE10"));
    ChoiceIndicDataSize->SetSelection(1);
    StaticText34 = new wxStaticText(p, ID_STATICTEXT34, _("Data[Offset] size"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT34"));
    labelled(reference, ChoiceIndicDataSize, StaticText34);
    ChoiceIndicEncoding = new wxChoice(p, ID_CHOICE13, wxDefaultPosition, FieldSize(80, 21), 2,
                                       EncodingItems(), 0, wxDefaultValidator, _T("ID_CHOICE13"));
    ChoiceIndicEncoding->SetSelection(0);
    StaticText112 = new wxStaticText(p, ID_STATICTEXT112, _("Encoding"), wxDefaultPosition, wxDefaultSize, 0,
                                     _T("ID_STATICTEXT112"));
    labelled(reference, ChoiceIndicEncoding, StaticText112);
    page->Add(reference, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine14 = new wxStaticLine(p, ID_STATICLINE14, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                    _T("ID_STATICLINE14"));
    page->Add(StaticLine14, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *sectionRow = new wxFlexGridSizer(0, 2, 0, 0);
    StaticText20 = new wxStaticText(p, ID_STATICTEXT20, _("[section name]"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT20"));
    sectionRow->Add(StaticText20, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicSection = new wxTextCtrl(p, ID_TEXTCTRL13, wxEmptyString, wxDefaultPosition,
                                          FieldSize(210, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL13"));
    sectionRow->Add(TextCtrlIndicSection, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(sectionRow, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 0);

    wxFlexGridSizer *itemRow = new wxFlexGridSizer(0, 3, 0, 0);
    wxFlexGridSizer *addColumn = new wxFlexGridSizer(0, 1, 0, 0);
    addColumn->Add(20, 47, 1, wxALL | wxALIGN_CENTER, 0);
    ButtonIndicAddSection = new wxButton(p, ID_BUTTON6, _("Add indication \nsection"), wxDefaultPosition,
                                         FieldSize(95, 49), 0, wxDefaultValidator, _T("ID_BUTTON6"));
    addColumn->Add(ButtonIndicAddSection, 1, wxALL | wxALIGN_CENTER, 5);
    itemRow->Add(addColumn, 1, wxALL | wxALIGN_TOP, 0);

    // Label left of its text, each pair a horizontal box, right-aligned labels.
    auto fieldRow = [&](wxSizer *column, wxStaticText *label, wxWindow *field) {
        wxBoxSizer *box = new wxBoxSizer(wxHORIZONTAL);
        box->Add(label, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
        box->Add(field, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
        column->Add(box, 1, wxALL | wxEXPAND, 0);
    };
    wxFlexGridSizer *placeColumn = new wxFlexGridSizer(0, 1, 0, 0);
    StaticText21 = new wxStaticText(p, ID_STATICTEXT21, _("*Device:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT21"));
    TextCtrlIndicDevice = new wxTextCtrl(p, ID_TEXTCTRL14, wxEmptyString, wxDefaultPosition,
                                         FieldSize(70, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL14"));
    fieldRow(placeColumn, StaticText21, TextCtrlIndicDevice);
    StaticText22 = new wxStaticText(p, ID_STATICTEXT22, _("**Position:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT22"));
    TextCtrlIndicPosition = new wxTextCtrl(p, ID_TEXTCTRL15, wxEmptyString, wxDefaultPosition,
                                           FieldSize(70, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL15"));
    fieldRow(placeColumn, StaticText22, TextCtrlIndicPosition);
    StaticText23 = new wxStaticText(p, ID_STATICTEXT23, _("Length:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT23"));
    TextCtrlIndicLength = new wxTextCtrl(p, ID_TEXTCTRL16, wxEmptyString, wxDefaultPosition,
                                         FieldSize(70, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL16"));
    fieldRow(placeColumn, StaticText23, TextCtrlIndicLength);
    itemRow->Add(placeColumn, 1, wxALL | wxALIGN_TOP, 5);

    wxFlexGridSizer *scaleColumn = new wxFlexGridSizer(0, 1, 0, 0);
    StaticText25 = new wxStaticText(p, ID_STATICTEXT25, _("Factor:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT25"));
    TextCtrlIndicFactor = new wxTextCtrl(p, ID_TEXTCTRL18, wxEmptyString, wxDefaultPosition,
                                         FieldSize(70, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL18"));
    fieldRow(scaleColumn, StaticText25, TextCtrlIndicFactor);
    StaticText26 = new wxStaticText(p, ID_STATICTEXT26, _("Zero Offset:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT26"));
    TextCtrlIndicZeroOffset = new wxTextCtrl(p, ID_TEXTCTRL19, wxEmptyString, wxDefaultPosition,
                                             FieldSize(70, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL19"));
    fieldRow(scaleColumn, StaticText26, TextCtrlIndicZeroOffset);
    StaticText28 = new wxStaticText(p, ID_STATICTEXT28, _("Mask:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT28"));
    TextCtrlIndicMask = new wxTextCtrl(p, ID_TEXTCTRL20, wxEmptyString, wxDefaultPosition, FieldSize(70, 21),
                                       0, wxDefaultValidator, _T("ID_TEXTCTRL20"));
    fieldRow(scaleColumn, StaticText28, TextCtrlIndicMask);
    CheckBoxLeadingZeroes = new wxCheckBox(p, ID_CHECKBOX1, _("Show leading zeroes"), wxDefaultPosition,
                                           wxDefaultSize, 0, wxDefaultValidator, _T("ID_CHECKBOX1"));
    CheckBoxLeadingZeroes->SetValue(false);
    scaleColumn->Add(CheckBoxLeadingZeroes, 1, wxALL | wxALIGN_RIGHT, 3);
    itemRow->Add(scaleColumn, 1, wxALL | wxALIGN_TOP, 5);
    page->Add(itemRow, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine15 = new wxStaticLine(p, ID_STATICLINE15, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                    _T("ID_STATICLINE15"));
    page->Add(StaticLine15, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *calculatorRow = new wxFlexGridSizer(0, 2, 0, 0);
    wxFlexGridSizer *calculator = new wxFlexGridSizer(2, 4, 0, 0);
    StaticText73 = new wxStaticText(p, ID_STATICTEXT73, _("IndicMax"), wxDefaultPosition, wxDefaultSize, 0,
                                    _T("ID_STATICTEXT73"));
    calculator->Add(StaticText73, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicMax = new wxTextCtrl(p, ID_TEXTCTRL21, wxEmptyString, wxDefaultPosition, FieldSize(50, 21),
                                      0, wxDefaultValidator, _T("ID_TEXTCTRL21"));
    calculator->Add(TextCtrlIndicMax, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText29 = new wxStaticText(p, ID_STATICTEXT29, _("SimMax:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT29"));
    calculator->Add(StaticText29, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicSimMax = new wxTextCtrl(p, ID_TEXTCTRL46, wxEmptyString, wxDefaultPosition,
                                         FieldSize(50, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL46"));
    calculator->Add(TextCtrlIndicSimMax, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText74 = new wxStaticText(p, ID_STATICTEXT74, _("IndicMin"), wxDefaultPosition, wxDefaultSize, 0,
                                    _T("ID_STATICTEXT74"));
    calculator->Add(StaticText74, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicMin = new wxTextCtrl(p, ID_TEXTCTRL65, wxEmptyString, wxDefaultPosition, FieldSize(50, 21),
                                      0, wxDefaultValidator, _T("ID_TEXTCTRL65"));
    calculator->Add(TextCtrlIndicMin, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText56 = new wxStaticText(p, ID_STATICTEXT56, _("SimMin:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT56"));
    calculator->Add(StaticText56, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicSimMin = new wxTextCtrl(p, ID_TEXTCTRL64, wxEmptyString, wxDefaultPosition,
                                         FieldSize(50, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL64"));
    calculator->Add(TextCtrlIndicSimMin, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    calculatorRow->Add(calculator, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    ButtonIndicCalculate =
        new wxButton(p, ID_BUTTON24, _("Calculate \nfactor and zero_offset"), wxDefaultPosition,
                     wxDefaultSize, 0, wxDefaultValidator, _T("ID_BUTTON24"));
    calculatorRow->Add(ButtonIndicCalculate, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(calculatorRow, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine16 = new wxStaticLine(p, ID_STATICLINE16, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                    _T("ID_STATICLINE16"));
    page->Add(StaticLine16, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *testRow = new wxFlexGridSizer(0, 2, 0, 0);
    wxFlexGridSizer *preparedColumn = new wxFlexGridSizer(0, 1, 0, 0);
    StaticText7 = new wxStaticText(p, ID_STATICTEXT7, _("Prepared data to send to device"), wxDefaultPosition,
                                   wxDefaultSize, 0, _T("ID_STATICTEXT7"));
    preparedColumn->Add(StaticText7, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    wxFlexGridSizer *prepared = new wxFlexGridSizer(3, 2, 0, 0);
    TextCtrlPrepared1 = new wxTextCtrl(p, ID_TEXTCTRL23, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, _T("ID_TEXTCTRL23"));
    prepared->Add(TextCtrlPrepared1, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    ButtonValue1 = new wxButton(p, ID_BUTTON15, _("Value 1 >"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, _T("ID_BUTTON15"));
    prepared->Add(ButtonValue1, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    TextCtrlPrepared2 = new wxTextCtrl(p, ID_TEXTCTRL24, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, _T("ID_TEXTCTRL24"));
    prepared->Add(TextCtrlPrepared2, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    ButtonValue2 = new wxButton(p, ID_BUTTON16, _("Value 2 >"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, _T("ID_BUTTON16"));
    prepared->Add(ButtonValue2, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    TextCtrlPrepared3 = new wxTextCtrl(p, ID_TEXTCTRL45, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, _T("ID_TEXTCTRL45"));
    prepared->Add(TextCtrlPrepared3, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    ButtonValue3 = new wxButton(p, ID_BUTTON17, _("Value 3 >"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, _T("ID_BUTTON17"));
    prepared->Add(ButtonValue3, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    preparedColumn->Add(prepared, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    testRow->Add(preparedColumn, 1, wxALL | wxALIGN_TOP, 0);

    wxFlexGridSizer *testColumn = new wxFlexGridSizer(0, 1, 0, 0);
    StaticText77 = new wxStaticText(p, ID_STATICTEXT77, _("Data for indic. test"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT77"));
    testColumn->Add(StaticText77, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicTestData = new wxTextCtrl(p, ID_TEXTCTRL12, _("0"), wxDefaultPosition, FieldSize(117, 21), 0,
                                           wxDefaultValidator, _T("ID_TEXTCTRL12"));
    testColumn->Add(TextCtrlIndicTestData, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    testRow->Add(testColumn, 1, wxLEFT | wxALIGN_TOP, 15);
    page->Add(testRow, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine12 = new wxStaticLine(p, ID_STATICLINE12, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                    _T("ID_STATICLINE12"));
    page->Add(StaticLine12, 1, wxALL | wxEXPAND, 0);

    StaticText69 =
        new wxStaticText(p, ID_STATICTEXT69,
                         _("*   means 8-symbols unit e.g. MAX7219\n** 1. Symbol position for alphanumeric "
                           "indication unit.\n     2. Absolute position for discrete indicators"),
                         wxDefaultPosition, wxDefaultSize, 0, _T("ID_STATICTEXT69"));
    page->Add(StaticText69, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 5);

    p->SetSizer(page);
    page->Fit(p);
    page->SetSizeHints(p);
    return p;
}

void keltoDialog::EnableIndicFields() {
    TextCtrlIndicDevice->Enable();
    TextCtrlIndicPosition->Enable();
    TextCtrlIndicLength->Enable();
    TextCtrlIndicFactor->Enable();
    TextCtrlIndicZeroOffset->Enable();
    TextCtrlIndicMask->Enable();
    CheckBoxLeadingZeroes->Enable();
}

void keltoDialog::DisableIndicFields() {
    TextCtrlIndicDevice->Disable();
    TextCtrlIndicPosition->Disable();
    TextCtrlIndicLength->Disable();
    TextCtrlIndicFactor->Disable();
    TextCtrlIndicZeroOffset->Disable();
    TextCtrlIndicMask->Disable();
    CheckBoxLeadingZeroes->Disable();
}

// A numeric indication is placed and scaled; a discrete one is an output position and a mask.
int keltoDialog::UpdateIndicFields() {
    switch (ChoiceIndicType->GetSelection()) {
    case 0:
        EnableIndicFields();
        TextCtrlIndicMask->Disable();
        break;
    case 1:
        DisableIndicFields();
        TextCtrlIndicPosition->Enable();
        TextCtrlIndicMask->Enable();
        break;
    default: break;
    }
    return 0;
}

void keltoDialog::OnChoiceIndicTypeSelect(wxCommandEvent &) {
    UpdateIndicFields();
}

void keltoDialog::OnButtonIndicCalculateClick(wxCommandEvent &) {
    IndicCalibrationInput in;
    in.indicMax = Utf8(TextCtrlIndicMax->GetValue());
    in.indicMin = Utf8(TextCtrlIndicMin->GetValue());
    in.simMax = Utf8(TextCtrlIndicSimMax->GetValue());
    in.simMin = Utf8(TextCtrlIndicSimMin->GetValue());
    CalibrationTexts out;
    if (!CalculateIndicCalibration(in, out)) return;
    TextCtrlIndicFactor->SetValue(wxString::FromUTF8(out.factor));
    TextCtrlIndicZeroOffset->SetValue(wxString::FromUTF8(out.zeroOffset));
}

void keltoDialog::OnButtonValue1Click(wxCommandEvent &) {
    TextCtrlIndicTestData->SetValue(TextCtrlPrepared1->GetValue());
}
void keltoDialog::OnButtonValue2Click(wxCommandEvent &) {
    TextCtrlIndicTestData->SetValue(TextCtrlPrepared2->GetValue());
}
void keltoDialog::OnButtonValue3Click(wxCommandEvent &) {
    TextCtrlIndicTestData->SetValue(TextCtrlPrepared3->GetValue());
}

// The section writer comes with the section texts.
void keltoDialog::OnButtonIndicAddSectionClick(wxCommandEvent &) {}
