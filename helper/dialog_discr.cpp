// The "DiscrCtrls" page: discrete controls (switches, buttons, encoders) and the mask calculator.
#include "dialog.h"
#include "dialog_controls.h"
#include "numbers.h"

#include <iterator>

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

// Builds the discrete-controls notebook page and keeps its value fields in step with the chosen
// control type. BuildDiscrCtrlsPage creates each control into a dialog member and nests them in
// sizers that Panel1 owns; the handlers below dereference those members, so it has to run before
// them. Choosing a control type or a data choice runs UpdateDiscrFields, which first disables
// every type-dependent field and then enables only those of the selected type. The mask calculator
// moves a 32-bit mask between the Mask text field and the boxes in MaskBitCheckBoxes through
// MaskTextFromBits and BitsFromMaskText, and SetMaskBits rewrites each box by one rule per button.
wxPanel *keltoDialog::BuildDiscrCtrlsPage(wxNotebook *book) {
    Panel1 = new wxPanel(book, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _T("ID_PANEL1"));
    wxFlexGridSizer *page = new wxFlexGridSizer(0, 1, 0, 0);
    page->AddGrowableCol(0); // the lines between the groups run across the whole page

    StaticText15 = NewLabel(Panel1, IDN(ID_STATICTEXT15), _("Last control event:"));
    TextCtrlDiscrLastEvent = NewNumber(Panel1, IDN(ID_TEXTCTRL25), wxSize(126, 21), Widest::Frame);
    StaticText68 = NewLabel(Panel1, IDN(ID_STATICTEXT68), _("EvID(decimal)"));
    TextCtrlDiscrEvId = NewNumber(Panel1, IDN(ID_TEXTCTRL10), wxSize(50, 21), Widest::EventId);
    page->Add(EventRow(StaticText15, TextCtrlDiscrLastEvent, StaticText68, TextCtrlDiscrEvId), 1,
              wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine2 = NewLine(Panel1, IDN(ID_STATICLINE2));
    page->Add(StaticLine2, 1, wxALL | wxEXPAND, 0);

    // Two columns, the choice added before its label, so the label stands to the right of the
    // choice.
    wxFlexGridSizer *typeRow = new wxFlexGridSizer(0, 2, 0, 0);
    // The list starts with a blank entry ahead of the four type names.
    wxString typeItems[] = {wxEmptyString, _("SPDT Switch / Button"), _("Cyclic SPST Button"),
                            _("SPST Button, Switch / Encoder dir pulse/ Rotary switch pole"), _("Encoder")};
    // Labels are created before their fields, also where they stand to the right (see FieldLine).
    StaticText5 = NewLabel(Panel1, IDN(ID_STATICTEXT5), _("Control type"));
    ChoiceDiscrType = NewChoice(Panel1, IDN(ID_CHOICE2), wxSize(326, 21), typeItems, ControlType::Spdt);
    typeRow->Add(ChoiceDiscrType, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    typeRow->Add(StaticText5, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(typeRow, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    // The offset reference as a column, the SPST/SPDT note to its right.
    wxFlexGridSizer *offsetRow = new wxFlexGridSizer(0, 3, 0, 0);
    // offsetColumn stacks the offset line and the three FieldLines one below the other; offsetLine
    // holds field, label and the <Ctrls button side by side.
    wxFlexGridSizer *offsetColumn = new wxFlexGridSizer(0, 1, 0, 0);
    wxFlexGridSizer *offsetLine = new wxFlexGridSizer(0, 3, 0, 0);
    StaticText27 = NewLabel(Panel1, IDN(ID_STATICTEXT27), _("    Offset"));
    TextCtrlDiscrOffset = NewNumber(Panel1, IDN(ID_TEXTCTRL1), wxDefaultSize, Widest::Offset);
    offsetLine->Add(TextCtrlDiscrOffset, 1, wxLEFT | wxALIGN_CENTER, 5);
    offsetLine->Add(StaticText27, 1, wxALL | wxALIGN_CENTER, 0);
    // OnButtonDiscrCtrlsClick below fills this column's offset, data type, size and encoding in
    // one step.
    ButtonDiscrCtrls = NewButton(Panel1, IDN(ID_BUTTON31), _("<Ctrls"), wxSize(64, 23));
    offsetLine->Add(ButtonDiscrCtrls, 1, wxALL | wxALIGN_CENTER, 5);
    offsetColumn->Add(offsetLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticText3 = NewLabel(Panel1, IDN(ID_STATICTEXT3), _("Data[Offset] type"));
    ChoiceDiscrDataType =
        NewChoice(Panel1, IDN(ID_CHOICE1), wxSize(125, 21), DataTypeItems(), DataType::Integer);
    offsetColumn->Add(FieldLine(ChoiceDiscrDataType, 4, StaticText3, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL,
                      0);

    StaticText4 = NewLabel(Panel1, IDN(ID_STATICTEXT4), _("Data[Offset] size"));
    ChoiceDiscrDataSize =
        NewChoice(Panel1, IDN(ID_CHOICE8), wxSize(70, 21), DataSizeItems(), DataSize::Bytes2);
    offsetColumn->Add(FieldLine(ChoiceDiscrDataSize, 4, StaticText4, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL,
                      0);

    StaticText110 = NewLabel(Panel1, IDN(ID_STATICTEXT110), _("Encoding"));
    ChoiceDiscrEncoding =
        NewChoice(Panel1, IDN(ID_CHOICE11), wxSize(70, 21), EncodingItems(), Encoding::Normal);
    offsetColumn->Add(FieldLine(ChoiceDiscrEncoding, 4, StaticText110, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL,
                      0);
    offsetRow->Add(offsetColumn, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    // A 2 by 44 vertical line with a 10 px border separates the offset column from the SPST/SPDT
    // note.
    StaticLine18 = NewLine(Panel1, IDN(ID_STATICLINE18), wxLI_VERTICAL, wxSize(2, 44));
    offsetRow->Add(StaticLine18, 1, wxALL | wxALIGN_CENTER, 10);
    StaticText113 = NewLabel(Panel1, IDN(ID_STATICTEXT113),
                             _("SPST - Single Pole Single Throw\nSPDT - Single Pole Double Throw"));
    offsetRow->Add(StaticText113, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(offsetRow, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine13 = NewLine(Panel1, IDN(ID_STATICLINE13));
    page->Add(StaticLine13, 1, wxALL | wxEXPAND, 0);

    // Two columns of label and value, labels right-aligned.
    wxFlexGridSizer *values = new wxFlexGridSizer(0, 2, 0, 0);
    wxFlexGridSizer *valuesLeft = new wxFlexGridSizer(0, 2, 0, 0);
    wxFlexGridSizer *valuesRight = new wxFlexGridSizer(0, 2, 0, 0);
    // label and field are references to the dialog's own member pointers, so assigning f.label or
    // f.field in the loop below sets StaticText14, TextCtrlDiscrValue0 and the others directly.
    struct ValueField {
        wxFlexGridSizer *column;
        wxStaticText *&label;
        long labelId;
        const char *labelName;
        const wxString text;
        wxTextCtrl *&field;
        long fieldId;
        const char *fieldName;
        const char *widest;
    } fields[] = {
        {valuesLeft, StaticText14, ID_STATICTEXT14, "ID_STATICTEXT14", _("0:"), TextCtrlDiscrValue0,
         ID_TEXTCTRL9, "ID_TEXTCTRL9", Widest::Value},
        {valuesLeft, StaticText13, ID_STATICTEXT13, "ID_STATICTEXT13", _("1:"), TextCtrlDiscrValue1,
         ID_TEXTCTRL8, "ID_TEXTCTRL8", Widest::Value},
        {valuesLeft, StaticText11, ID_STATICTEXT11, "ID_STATICTEXT11", _("Mask:"), TextCtrlDiscrMask,
         ID_TEXTCTRL6, "ID_TEXTCTRL6", Widest::Mask},
        {valuesRight, StaticText8, ID_STATICTEXT8, "ID_STATICTEXT8", _("Min:"), TextCtrlDiscrMin,
         ID_TEXTCTRL3, "ID_TEXTCTRL3", Widest::Value},
        {valuesRight, StaticText9, ID_STATICTEXT9, "ID_STATICTEXT9", _("Max:"), TextCtrlDiscrMax,
         ID_TEXTCTRL4, "ID_TEXTCTRL4", Widest::Value},
        {valuesRight, StaticText10, ID_STATICTEXT10, "ID_STATICTEXT10", _("Increment:"),
         TextCtrlDiscrIncrement, ID_TEXTCTRL5, "ID_TEXTCTRL5", Widest::Value},
    };
    // Each pass adds a label then its field, filling one two-column row, so the rows follow the
    // array order: 0, 1 and Mask on the left, Min, Max and Increment on the right.
    for (ValueField &f : fields) {
        f.label = NewLabel(Panel1, f.labelId, f.labelName, f.text, wxALIGN_RIGHT);
        f.column->Add(f.label, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
        f.field = NewNumber(Panel1, f.fieldId, f.fieldName, wxSize(80, 21), f.widest);
        f.column->Add(f.field, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    }
    values->Add(valuesLeft, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    // The 30 px left border is the gap between the two label-value columns.
    values->Add(valuesRight, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 30);
    page->Add(values, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine19 = NewLine(Panel1, IDN(ID_STATICLINE19));
    page->Add(StaticLine19, 1, wxALL | wxEXPAND, 0);

    // Three columns: the cycling radio box, an empty spacer, then the add-section button.
    wxFlexGridSizer *cyclingRow = new wxFlexGridSizer(0, 3, 0, 0);
    wxString cyclingItems[] = {_("Loop  (e.g. HDG, CRS)"), _("Limits (e.g. IAS, ALT) ")};
    // Compilation fails if Cycling gains or loses an item while this text list stays the same.
    static_assert(std::size(cyclingItems) == ChoiceCount<Cycling>(), "one text per item");
    // One column, the items one below the other. wxMSW reads a style without either flag as columns,
    // wxGTK as rows (the two items side by side): say it.
    RadioBoxCycling =
        new wxRadioBox(Panel1, ID_RADIOBOX1, _("Cycling options"), wxDefaultPosition, wxDefaultSize, 2,
                       cyclingItems, 1, wxRA_SPECIFY_COLS, wxDefaultValidator, _T("ID_RADIOBOX1"));
    cyclingRow->Add(RadioBoxCycling, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // An empty 57 by 20 cell keeps the button apart from the radio box.
    cyclingRow->Add(57, 20, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonDiscrAddSection = NewButton(Panel1, IDN(ID_BUTTON5), _("Add control section"), wxSize(131, 43));
    cyclingRow->Add(ButtonDiscrAddSection, 1, wxALL | wxALIGN_CENTER, 5);
    page->Add(cyclingRow, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine17 = NewLine(Panel1, IDN(ID_STATICLINE17));
    page->Add(StaticLine17, 1, wxALL | wxEXPAND, 0);

    StaticText109 = NewLabel(Panel1, IDN(ID_STATICTEXT109), _("Mask calculator"));
    StaticText109->SetFont(HeadingFont());
    page->Add(StaticText109, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    // Three columns: the bulk bit buttons, the 32-bit grid, and the buttons that move bits to and
    // from the Mask field.
    wxFlexGridSizer *calculator = new wxFlexGridSizer(0, 3, 0, 0);
    wxFlexGridSizer *bitButtons = new wxFlexGridSizer(0, 1, 0, 0);
    ButtonMaskClear = NewButton(Panel1, IDN(ID_BUTTON26), _("All clear"));
    bitButtons->Add(ButtonMaskClear, 1, wxALL | wxEXPAND, 2);
    ButtonMaskSet = NewButton(Panel1, IDN(ID_BUTTON27), _("All set"));
    bitButtons->Add(ButtonMaskSet, 1, wxALL | wxEXPAND, 2);
    ButtonMaskInvert = NewButton(Panel1, IDN(ID_BUTTON28), _("Invert"));
    bitButtons->Add(ButtonMaskInvert, 1, wxALL | wxEXPAND, 2);
    calculator->Add(bitButtons, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    // Bits 31 to 0, highest at the left, eight to a row; each cell is the bit number above its box.
    wxGridSizer *bits = new wxGridSizer(4, 8, 0, 0);
    // Both id tables are indexed by bit number, not by grid position: labelIds[0] belongs to bit
    // 0, labelIds[31] to bit 31.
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
    // Counting down makes bit 31 the first cell added, top left. For bit 5 the cell is the 27th
    // added (31 - 5 = 26, zero-based), so it lands in the fourth row, third column, with label
    // name ID_STATICTEXT103 and box name ID_CHECKBOX31.
    for (int bit = 31; bit >= 0; --bit) {
        wxFlexGridSizer *cell = new wxFlexGridSizer(2, 1, 0, 0);
        // Names follow the ids: 108 - bit matches labelIds for bits 0 to 30, but bit 31 would give
        // ID_STATICTEXT77 while its id is ID_STATICTEXT19, hence the special case.
        const wxString labelName =
            bit == 31 ? wxString("ID_STATICTEXT19") : wxString::Format("ID_STATICTEXT%d", 108 - bit);
        StaticTextMaskBit[bit] = NewLabel(Panel1, labelIds[bit], labelName, wxString::Format("%d", bit));
        cell->Add(StaticTextMaskBit[bit], 1, wxLEFT | wxRIGHT | wxALIGN_CENTER, 3);
        // 36 - bit matches boxIds for all 32 bits, from ID_CHECKBOX36 for bit 0 down to
        // ID_CHECKBOX5 for bit 31.
        CheckBoxMaskBit[bit] = NewCheckBox(Panel1, boxIds[bit], wxString::Format("ID_CHECKBOX%d", 36 - bit));
        cell->Add(CheckBoxMaskBit[bit], 1, wxLEFT | wxRIGHT | wxALIGN_CENTER, 3);
        bits->Add(cell, 1, wxALL | wxALIGN_CENTER, 1);
    }
    calculator->Add(bits, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    wxFlexGridSizer *maskButtons = new wxFlexGridSizer(0, 1, 0, 0);
    ButtonToMask = NewButton(Panel1, IDN(ID_BUTTON29), _("> Mask"));
    maskButtons->Add(ButtonToMask, 1, wxALL | wxEXPAND, 2);
    ButtonFromMask = NewButton(Panel1, IDN(ID_BUTTON30), _("< Mask"));
    maskButtons->Add(ButtonFromMask, 1, wxALL | wxEXPAND, 2);
    calculator->Add(maskButtons, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(calculator, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    // The panel takes ownership of the whole sizer tree; Fit sizes the panel to the tree's minimum
    // and SetSizeHints makes that the panel's minimum size.
    Panel1->SetSizer(page);
    page->Fit(Panel1);
    page->SetSizeHints(Panel1);
    return Panel1;
}

// Only enabled state changes; whatever text the fields hold is kept.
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
    // Example: Encoder enables Min, Max, Increment and the cycling box; Spst enables only 1 and
    // Mask; Spdt adds 0 to those.
    const ControlType type = Selected<ControlType>(ChoiceDiscrType);
    // Disabling everything first means each case lists only what it turns on, and nothing stays
    // enabled from the type chosen before.
    DisableDiscrFields();
    switch (type) {
    case ControlType::Spdt: // a value for each state
        TextCtrlDiscrValue0->Enable();
        TextCtrlDiscrValue1->Enable();
        TextCtrlDiscrMask->Enable();
        break;
    case ControlType::CyclicSpst: // a range to step through
    case ControlType::Encoder:
        TextCtrlDiscrMin->Enable();
        TextCtrlDiscrMax->Enable();
        TextCtrlDiscrIncrement->Enable();
        RadioBoxCycling->Enable();
        // Resets cycling to Loop every time a range type is applied, also when a data choice
        // reruns this, so an earlier Limits choice is lost.
        Select(RadioBoxCycling, Cycling::Loop);
        break;
    case ControlType::Spst: // one state only
        TextCtrlDiscrValue1->Enable();
        TextCtrlDiscrMask->Enable();
        break;
    // Any other selection leaves all these fields disabled.
    default: break;
    }
}

void keltoDialog::OnChoiceDiscrTypeSelect(wxCommandEvent &) {
    UpdateDiscrFields();
}

// Rerunning the type update here also re-enables Mask for Spdt or Spst after the <Ctrls preset
// disabled it.
void keltoDialog::OnDataChoiceSelect(wxCommandEvent &) {
    UpdateDiscrFields();
}

// Offset 3110 sends a simulator control: an 8-byte integer that takes no mask.
void keltoDialog::OnButtonDiscrCtrlsClick(wxCommandEvent &) {
    TextCtrlDiscrOffset->SetValue(_T("3110"));
    Select(ChoiceDiscrDataType, DataType::Integer);
    Select(ChoiceDiscrDataSize, DataSize::Bytes8);
    Select(ChoiceDiscrEncoding, Encoding::Normal);
    // The type choice is left as it is; a later UpdateDiscrFields re-enables Mask for Spdt or
    // Spst, though the field stays empty.
    TextCtrlDiscrMask->Disable();
    TextCtrlDiscrMask->SetValue(wxEmptyString);
}

// change is called once per box, bit 0 to bit 31, with that box's current state, and its result
// becomes the new state.
void keltoDialog::SetMaskBits(bool (*change)(bool)) {
    for (int bit = 0; bit < 32; ++bit)
        MaskBitCheckBoxes[bit]->SetValue(change(MaskBitCheckBoxes[bit]->GetValue()));
}

void keltoDialog::OnButtonMaskClearClick(wxCommandEvent &) {
    // Captureless lambdas convert to the plain function pointer SetMaskBits takes; a lambda with
    // captures would not compile here.
    SetMaskBits([](bool) { return false; });
}

void keltoDialog::OnButtonMaskSetClick(wxCommandEvent &) {
    SetMaskBits([](bool) { return true; });
}

void keltoDialog::OnButtonMaskInvertClick(wxCommandEvent &) {
    SetMaskBits([](bool checked) { return !checked; });
}

void keltoDialog::OnButtonToMaskClick(wxCommandEvent &) {
    // Index is the bit number; all 32 entries are filled from the boxes before conversion.
    MaskBits bits{};
    for (int bit = 0; bit < 32; ++bit)
        bits[bit] = MaskBitCheckBoxes[bit]->GetValue();
    // MaskTextFromBits yields UTF-8 text, converted here for the control.
    TextCtrlDiscrMask->SetValue(wxString::FromUTF8(MaskTextFromBits(bits)));
}

void keltoDialog::OnButtonFromMaskClick(wxCommandEvent &) {
    // Every box is set from the result, so boxes for bits the text leaves clear are unchecked.
    const MaskBits bits = BitsFromMaskText(Utf8(TextCtrlDiscrMask->GetValue()));
    for (int bit = 0; bit < 32; ++bit)
        MaskBitCheckBoxes[bit]->SetValue(bits[bit]);
}
