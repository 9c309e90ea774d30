// The "DiscrCtrls" page: discrete controls (switches, buttons, encoders) and the mask calculator.
#include "dialog.h"
#include "numbers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxPanel *keltoDialog::BuildDiscrCtrlsPage(wxNotebook *book) {
    Panel1 = new wxPanel(book, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _T("ID_PANEL1"));
    wxFlexGridSizer *page = new wxFlexGridSizer(0, 1, 0, 0);
    page->AddGrowableCol(0); // the lines between the groups run across the whole page

    wxFlexGridSizer *event = new wxFlexGridSizer(0, 6, 0, 0);
    StaticText15 = new wxStaticText(Panel1, ID_STATICTEXT15, _("Last control event:"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT15"));
    event->Add(StaticText15, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlDiscrLastEvent = new wxTextCtrl(Panel1, ID_TEXTCTRL25, wxEmptyString, wxDefaultPosition,
                                            FieldSize(126, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL25"));
    event->Add(TextCtrlDiscrLastEvent, 1, wxALL | wxALIGN_CENTER, 5);
    event->Add(8, 34, 1, wxALL | wxALIGN_CENTER, 0);
    StaticText68 = new wxStaticText(Panel1, ID_STATICTEXT68, _("EvID(decimal)"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT68"));
    event->Add(StaticText68, 1, wxALL | wxALIGN_CENTER, 0);
    TextCtrlDiscrEvId = new wxTextCtrl(Panel1, ID_TEXTCTRL10, wxEmptyString, wxDefaultPosition,
                                       FieldSize(50, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL10"));
    event->Add(TextCtrlDiscrEvId, 1, wxALL | wxALIGN_CENTER, 5);
    event->Add(6, 34, 1, wxALL | wxEXPAND, 0);
    page->Add(event, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine2 = new wxStaticLine(Panel1, ID_STATICLINE2, wxDefaultPosition, wxSize(10, -1), wxLI_HORIZONTAL,
                                   _T("ID_STATICLINE2"));
    page->Add(StaticLine2, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *typeRow = new wxFlexGridSizer(0, 2, 0, 0);
    wxString typeItems[] = {wxEmptyString, _("SPDT Switch / Button"), _("Cyclic SPST Button"),
                            _("SPST Button, Switch / Encoder dir pulse/ Rotary switch pole"), _("Encoder")};
    ChoiceDiscrType = new wxChoice(Panel1, ID_CHOICE2, wxDefaultPosition, FieldSize(326, 21), 5, typeItems, 0,
                                   wxDefaultValidator, _T("ID_CHOICE2"));
    ChoiceDiscrType->SetSelection(1);
    typeRow->Add(ChoiceDiscrType, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    StaticText5 = new wxStaticText(Panel1, ID_STATICTEXT5, _("Control type"), wxDefaultPosition,
                                   wxDefaultSize, 0, _T("ID_STATICTEXT5"));
    typeRow->Add(StaticText5, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(typeRow, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    // The offset reference as a column, the SPST/SPDT note to its right.
    wxFlexGridSizer *offsetRow = new wxFlexGridSizer(0, 3, 0, 0);
    wxFlexGridSizer *offsetColumn = new wxFlexGridSizer(0, 1, 0, 0);
    wxFlexGridSizer *offsetLine = new wxFlexGridSizer(0, 3, 0, 0);
    TextCtrlDiscrOffset = new wxTextCtrl(Panel1, ID_TEXTCTRL1, wxEmptyString, wxDefaultPosition,
                                         wxDefaultSize, 0, wxDefaultValidator, _T("ID_TEXTCTRL1"));
    offsetLine->Add(TextCtrlDiscrOffset, 1, wxLEFT | wxALIGN_CENTER, 5);
    StaticText27 = new wxStaticText(Panel1, ID_STATICTEXT27, _("    Offset"), wxDefaultPosition,
                                    wxDefaultSize, 0, _T("ID_STATICTEXT27"));
    offsetLine->Add(StaticText27, 1, wxALL | wxALIGN_CENTER, 0);
    ButtonDiscrCtrls = new wxButton(Panel1, ID_BUTTON31, _("<Ctrls"), wxDefaultPosition, FieldSize(64, 23), 0,
                                    wxDefaultValidator, _T("ID_BUTTON31"));
    offsetLine->Add(ButtonDiscrCtrls, 1, wxALL | wxALIGN_CENTER, 5);
    offsetColumn->Add(offsetLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    wxFlexGridSizer *typeLine = new wxFlexGridSizer(0, 2, 0, 0);
    ChoiceDiscrDataType = new wxChoice(Panel1, ID_CHOICE1, wxDefaultPosition, FieldSize(125, 21), 4,
                                       DataTypeItems(), 0, wxDefaultValidator, _T("ID_CHOICE1"));
    ChoiceDiscrDataType->SetSelection(0);
    typeLine->Add(ChoiceDiscrDataType, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    StaticText3 = new wxStaticText(Panel1, ID_STATICTEXT3, _("Data[Offset] type"), wxDefaultPosition,
                                   wxDefaultSize, 0, _T("ID_STATICTEXT3"));
    typeLine->Add(StaticText3, 1, wxALL | wxALIGN_CENTER, 3);
    offsetColumn->Add(typeLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    wxFlexGridSizer *sizeLine = new wxFlexGridSizer(0, 2, 0, 0);
    ChoiceDiscrDataSize = new wxChoice(Panel1, ID_CHOICE8, wxDefaultPosition, FieldSize(70, 21), 4,
                                       DataSizeItems(), 0, wxDefaultValidator, _T("ID_CHOICE8"));
    ChoiceDiscrDataSize->SetSelection(1);
    sizeLine->Add(ChoiceDiscrDataSize, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    StaticText4 = new wxStaticText(Panel1, ID_STATICTEXT4, _("Data[Offset] size"), wxDefaultPosition,
                                   wxDefaultSize, 0, _T("ID_STATICTEXT4"));
    sizeLine->Add(StaticText4, 1, wxALL | wxALIGN_CENTER, 3);
    offsetColumn->Add(sizeLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    wxFlexGridSizer *encodingLine = new wxFlexGridSizer(0, 2, 0, 0);
    ChoiceDiscrEncoding = new wxChoice(Panel1, ID_CHOICE11, wxDefaultPosition, FieldSize(70, 21), 2,
                                       EncodingItems(), 0, wxDefaultValidator, _T("ID_CHOICE11"));
    ChoiceDiscrEncoding->SetSelection(0);
    encodingLine->Add(ChoiceDiscrEncoding, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    StaticText110 = new wxStaticText(Panel1, ID_STATICTEXT110, _("Encoding"), wxDefaultPosition,
                                     wxDefaultSize, 0, _T("ID_STATICTEXT110"));
    encodingLine->Add(StaticText110, 1, wxALL | wxALIGN_CENTER, 3);
    offsetColumn->Add(encodingLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    offsetRow->Add(offsetColumn, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine18 = new wxStaticLine(Panel1, ID_STATICLINE18, wxDefaultPosition, wxSize(2, 44), wxLI_VERTICAL,
                                    _T("ID_STATICLINE18"));
    offsetRow->Add(StaticLine18, 1, wxALL | wxALIGN_CENTER, 10);
    StaticText113 = new wxStaticText(Panel1, ID_STATICTEXT113,
                                     _("SPST - Single Pole Single Throw\nSPDT - Single Pole Double Throw"),
                                     wxDefaultPosition, wxDefaultSize, 0, _T("ID_STATICTEXT113"));
    offsetRow->Add(StaticText113, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(offsetRow, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine13 = new wxStaticLine(Panel1, ID_STATICLINE13, wxDefaultPosition, wxSize(10, -1),
                                    wxLI_HORIZONTAL, _T("ID_STATICLINE13"));
    page->Add(StaticLine13, 1, wxALL | wxEXPAND, 0);

    // Two columns of label and value, labels right-aligned.
    wxFlexGridSizer *values = new wxFlexGridSizer(0, 2, 0, 0);
    wxFlexGridSizer *valuesLeft = new wxFlexGridSizer(0, 2, 0, 0);
    wxFlexGridSizer *valuesRight = new wxFlexGridSizer(0, 2, 0, 0);
    struct ValueField {
        wxFlexGridSizer *column;
        wxStaticText *&label;
        long labelId;
        const char *labelName;
        const wxString text;
        wxTextCtrl *&field;
        long fieldId;
        const char *fieldName;
    } fields[] = {
        {valuesLeft, StaticText14, ID_STATICTEXT14, "ID_STATICTEXT14", _("0:"), TextCtrlDiscrValue0,
         ID_TEXTCTRL9, "ID_TEXTCTRL9"},
        {valuesLeft, StaticText13, ID_STATICTEXT13, "ID_STATICTEXT13", _("1:"), TextCtrlDiscrValue1,
         ID_TEXTCTRL8, "ID_TEXTCTRL8"},
        {valuesLeft, StaticText11, ID_STATICTEXT11, "ID_STATICTEXT11", _("Mask:"), TextCtrlDiscrMask,
         ID_TEXTCTRL6, "ID_TEXTCTRL6"},
        {valuesRight, StaticText8, ID_STATICTEXT8, "ID_STATICTEXT8", _("Min:"), TextCtrlDiscrMin,
         ID_TEXTCTRL3, "ID_TEXTCTRL3"},
        {valuesRight, StaticText9, ID_STATICTEXT9, "ID_STATICTEXT9", _("Max:"), TextCtrlDiscrMax,
         ID_TEXTCTRL4, "ID_TEXTCTRL4"},
        {valuesRight, StaticText10, ID_STATICTEXT10, "ID_STATICTEXT10", _("Increment:"),
         TextCtrlDiscrIncrement, ID_TEXTCTRL5, "ID_TEXTCTRL5"},
    };
    for (ValueField &f : fields) {
        f.label = new wxStaticText(Panel1, f.labelId, f.text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT,
                                   f.labelName);
        f.column->Add(f.label, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
        f.field = new wxTextCtrl(Panel1, f.fieldId, wxEmptyString, wxDefaultPosition, FieldSize(80, 21), 0,
                                 wxDefaultValidator, f.fieldName);
        f.column->Add(f.field, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    }
    values->Add(valuesLeft, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    values->Add(valuesRight, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 30);
    page->Add(values, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine19 = new wxStaticLine(Panel1, ID_STATICLINE19, wxDefaultPosition, wxSize(10, -1),
                                    wxLI_HORIZONTAL, _T("ID_STATICLINE19"));
    page->Add(StaticLine19, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *cyclingRow = new wxFlexGridSizer(0, 3, 0, 0);
    wxString cyclingItems[] = {_("Loop  (e.g. HDG, CRS)"), _("Limits (e.g. IAS, ALT) ")};
    RadioBoxCycling =
        new wxRadioBox(Panel1, ID_RADIOBOX1, _("Cycling options"), wxDefaultPosition, wxDefaultSize, 2,
                       cyclingItems, 1, 0, wxDefaultValidator, _T("ID_RADIOBOX1"));
    cyclingRow->Add(RadioBoxCycling, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    cyclingRow->Add(57, 20, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonDiscrAddSection = new wxButton(Panel1, ID_BUTTON5, _("Add control section"), wxDefaultPosition,
                                         FieldSize(131, 43), 0, wxDefaultValidator, _T("ID_BUTTON5"));
    cyclingRow->Add(ButtonDiscrAddSection, 1, wxALL | wxALIGN_CENTER, 5);
    page->Add(cyclingRow, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine17 = new wxStaticLine(Panel1, ID_STATICLINE17, wxDefaultPosition, wxSize(10, -1),
                                    wxLI_HORIZONTAL, _T("ID_STATICLINE17"));
    page->Add(StaticLine17, 1, wxALL | wxEXPAND, 0);

    StaticText109 = new wxStaticText(Panel1, ID_STATICTEXT109, _("Mask calculator"), wxDefaultPosition,
                                     wxDefaultSize, 0, _T("ID_STATICTEXT109"));
    StaticText109->SetFont(HeadingFont());
    page->Add(StaticText109, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    wxFlexGridSizer *calculator = new wxFlexGridSizer(0, 3, 0, 0);
    wxFlexGridSizer *bitButtons = new wxFlexGridSizer(0, 1, 0, 0);
    ButtonMaskClear = new wxButton(Panel1, ID_BUTTON26, _("All clear"), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, _T("ID_BUTTON26"));
    bitButtons->Add(ButtonMaskClear, 1, wxALL | wxEXPAND, 2);
    ButtonMaskSet = new wxButton(Panel1, ID_BUTTON27, _("All set"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, _T("ID_BUTTON27"));
    bitButtons->Add(ButtonMaskSet, 1, wxALL | wxEXPAND, 2);
    ButtonMaskInvert = new wxButton(Panel1, ID_BUTTON28, _("Invert"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, _T("ID_BUTTON28"));
    bitButtons->Add(ButtonMaskInvert, 1, wxALL | wxEXPAND, 2);
    calculator->Add(bitButtons, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    // Bits 31 to 0, highest at the left, eight to a row; each cell is the bit number above its box.
    wxGridSizer *bits = new wxGridSizer(4, 8, 0, 0);
    const long labelIds[32] = {ID_STATICTEXT108, ID_STATICTEXT107, ID_STATICTEXT106, ID_STATICTEXT105,
                               ID_STATICTEXT104, ID_STATICTEXT103, ID_STATICTEXT102, ID_STATICTEXT101,
                               ID_STATICTEXT100, ID_STATICTEXT99,  ID_STATICTEXT98,  ID_STATICTEXT97,
                               ID_STATICTEXT96,  ID_STATICTEXT95,  ID_STATICTEXT94,  ID_STATICTEXT93,
                               ID_STATICTEXT92,  ID_STATICTEXT91,  ID_STATICTEXT90,  ID_STATICTEXT89,
                               ID_STATICTEXT88,  ID_STATICTEXT87,  ID_STATICTEXT86,  ID_STATICTEXT85,
                               ID_STATICTEXT84,  ID_STATICTEXT83,  ID_STATICTEXT82,  ID_STATICTEXT81,
                               ID_STATICTEXT80,  ID_STATICTEXT79,  ID_STATICTEXT78,  ID_STATICTEXT19};
    const long boxIds[32] = {ID_CHECKBOX36, ID_CHECKBOX35, ID_CHECKBOX34, ID_CHECKBOX33, ID_CHECKBOX32,
                             ID_CHECKBOX31, ID_CHECKBOX30, ID_CHECKBOX29, ID_CHECKBOX28, ID_CHECKBOX27,
                             ID_CHECKBOX26, ID_CHECKBOX25, ID_CHECKBOX24, ID_CHECKBOX23, ID_CHECKBOX22,
                             ID_CHECKBOX21, ID_CHECKBOX20, ID_CHECKBOX19, ID_CHECKBOX18, ID_CHECKBOX17,
                             ID_CHECKBOX16, ID_CHECKBOX15, ID_CHECKBOX14, ID_CHECKBOX13, ID_CHECKBOX12,
                             ID_CHECKBOX11, ID_CHECKBOX10, ID_CHECKBOX9,  ID_CHECKBOX8,  ID_CHECKBOX7,
                             ID_CHECKBOX6,  ID_CHECKBOX5};
    for (int bit = 31; bit >= 0; --bit) {
        wxFlexGridSizer *cell = new wxFlexGridSizer(2, 1, 0, 0);
        const wxString labelName =
            bit == 31 ? wxString("ID_STATICTEXT19") : wxString::Format("ID_STATICTEXT%d", 108 - bit);
        StaticTextMaskBit[bit] = new wxStaticText(Panel1, labelIds[bit], wxString::Format("%d", bit),
                                                  wxDefaultPosition, wxDefaultSize, 0, labelName);
        cell->Add(StaticTextMaskBit[bit], 1, wxLEFT | wxRIGHT | wxALIGN_CENTER, 3);
        CheckBoxMaskBit[bit] =
            new wxCheckBox(Panel1, boxIds[bit], wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, wxString::Format("ID_CHECKBOX%d", 36 - bit));
        CheckBoxMaskBit[bit]->SetValue(false);
        cell->Add(CheckBoxMaskBit[bit], 1, wxLEFT | wxRIGHT | wxALIGN_CENTER, 3);
        bits->Add(cell, 1, wxALL | wxALIGN_CENTER, 1);
    }
    calculator->Add(bits, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    wxFlexGridSizer *maskButtons = new wxFlexGridSizer(0, 1, 0, 0);
    ButtonToMask = new wxButton(Panel1, ID_BUTTON29, _("> Mask"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, _T("ID_BUTTON29"));
    maskButtons->Add(ButtonToMask, 1, wxALL | wxEXPAND, 2);
    ButtonFromMask = new wxButton(Panel1, ID_BUTTON30, _("< Mask"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, _T("ID_BUTTON30"));
    maskButtons->Add(ButtonFromMask, 1, wxALL | wxEXPAND, 2);
    calculator->Add(maskButtons, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(calculator, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    Panel1->SetSizer(page);
    page->Fit(Panel1);
    page->SetSizeHints(Panel1);
    return Panel1;
}

void keltoDialog::DisableDiscrFields() {
    TextCtrlDiscrValue0->Disable();
    TextCtrlDiscrValue1->Disable();
    TextCtrlDiscrMin->Disable();
    TextCtrlDiscrMax->Disable();
    TextCtrlDiscrIncrement->Disable();
    TextCtrlDiscrMask->Disable();
    RadioBoxCycling->Disable();
}

// The value fields that the chosen control type writes into its section.
void keltoDialog::UpdateDiscrFields() {
    const int type = ChoiceDiscrType->GetSelection();
    DisableDiscrFields();
    switch (type) {
    case 1: // SPDT: a value for each state
        TextCtrlDiscrValue0->Enable();
        TextCtrlDiscrValue1->Enable();
        TextCtrlDiscrMask->Enable();
        break;
    case 2: // cyclic SPST, encoder: a range to step through
    case 4:
        TextCtrlDiscrMin->Enable();
        TextCtrlDiscrMax->Enable();
        TextCtrlDiscrIncrement->Enable();
        RadioBoxCycling->Enable();
        RadioBoxCycling->SetSelection(0);
        break;
    case 3: // SPST: one state only
        TextCtrlDiscrValue1->Enable();
        TextCtrlDiscrMask->Enable();
        break;
    default: break;
    }
}

void keltoDialog::OnChoiceDiscrTypeSelect(wxCommandEvent &) {
    UpdateDiscrFields();
}

void keltoDialog::OnDataChoiceSelect(wxCommandEvent &) {
    UpdateDiscrFields();
}

// Offset 3110 sends a simulator control: an 8-byte integer that takes no mask.
void keltoDialog::OnButtonDiscrCtrlsClick(wxCommandEvent &) {
    TextCtrlDiscrOffset->SetValue(_T("3110"));
    ChoiceDiscrDataType->SetSelection(0);
    ChoiceDiscrDataSize->SetSelection(3);
    ChoiceDiscrEncoding->SetSelection(0);
    TextCtrlDiscrMask->Disable();
    TextCtrlDiscrMask->SetValue(wxEmptyString);
}

// The section writer comes with the section texts.
void keltoDialog::OnButtonDiscrAddSectionClick(wxCommandEvent &) {}

void keltoDialog::SetMaskBits(bool (*change)(bool)) {
    for (int bit = 0; bit < 32; ++bit)
        MaskBitCheckBoxes[bit]->SetValue(change(MaskBitCheckBoxes[bit]->GetValue()));
}

void keltoDialog::OnButtonMaskClearClick(wxCommandEvent &) {
    SetMaskBits([](bool) { return false; });
}

void keltoDialog::OnButtonMaskSetClick(wxCommandEvent &) {
    SetMaskBits([](bool) { return true; });
}

void keltoDialog::OnButtonMaskInvertClick(wxCommandEvent &) {
    SetMaskBits([](bool checked) { return !checked; });
}

void keltoDialog::OnButtonToMaskClick(wxCommandEvent &) {
    MaskBits bits{};
    for (int bit = 0; bit < 32; ++bit)
        bits[bit] = MaskBitCheckBoxes[bit]->GetValue();
    TextCtrlDiscrMask->SetValue(wxString::FromUTF8(MaskTextFromBits(bits)));
}

void keltoDialog::OnButtonFromMaskClick(wxCommandEvent &) {
    const MaskBits bits = BitsFromMaskText(Utf8(TextCtrlDiscrMask->GetValue()));
    for (int bit = 0; bit < 32; ++bit)
        MaskBitCheckBoxes[bit]->SetValue(bits[bit]);
}
