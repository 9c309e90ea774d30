// The "Indication" page: one output item of the hub, its calibration and the display test data.
#include "dialog.h"
#include "dialog_controls.h"
#include "numbers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Builds the indication notebook page and switches its placement and scaling fields by indication
// type. BuildIndicationPage creates each control into a dialog member under Panel2 and stacks ten
// groups in a one-column sizer; the handlers below read and write those members, so it has to run
// first. UpdateIndicFields picks the enabled fields per type through EnableIndicFields and
// DisableIndicFields. The calculator passes the four limit texts to CalculateIndicCalibration and
// copies its two results into Factor and Zero Offset, and each Value button copies one prepared
// value into the test-data field.
wxPanel *keltoDialog::BuildIndicationPage(wxNotebook *book) {
    Panel2 = new wxPanel(book, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _T("ID_PANEL2"));
    wxPanel *p = Panel2;
    // Ten rows match the ten items added below: five groups, four separating lines and the
    // footnote.
    wxFlexGridSizer *page = new wxFlexGridSizer(10, 1, 0, 0);
    page->AddGrowableCol(0); // the lines between the groups run across the whole page

    // Five rows, one per FieldLine added below.
    wxFlexGridSizer *reference = new wxFlexGridSizer(5, 1, 0, 0);
    // Two items with no blank entry, unlike the discrete control type list.
    wxString typeItems[] = {_("Numeric ( LCD, 7-seg ind. Servo/Stepper motors )"),
                            _("Discrete ( LEDs, Lamps, Power keys )")};
    // Labels are created before their fields, also where they stand to the right (see FieldLine).
    StaticText18 = NewLabel(p, IDN(ID_STATICTEXT18), _("Indication type"));
    ChoiceIndicType = NewChoice(p, IDN(ID_CHOICE4), wxSize(250, 21), typeItems, IndicationType::Discrete);
    reference->Add(FieldLine(ChoiceIndicType, 3, StaticText18, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    StaticText16 = NewLabel(p, IDN(ID_STATICTEXT16), _("    Offset"));
    TextCtrlIndicOffset = NewNumber(p, IDN(ID_TEXTCTRL11), wxSize(119, 21), Widest::Offset);
    reference->Add(FieldLine(TextCtrlIndicOffset, 3, StaticText16, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    StaticText17 = NewLabel(p, IDN(ID_STATICTEXT17), _("Data[Offset] type"));
    ChoiceIndicDataType = NewChoice(p, IDN(ID_CHOICE3), wxSize(151, 21), DataTypeItems(), DataType::Integer);
    reference->Add(FieldLine(ChoiceIndicDataType, 3, StaticText17, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    StaticText34 = NewLabel(p, IDN(ID_STATICTEXT34), _("Data[Offset] size"));
    ChoiceIndicDataSize = NewChoice(p, IDN(ID_CHOICE10), wxSize(80, 21), DataSizeItems(), DataSize::Bytes2);
    reference->Add(FieldLine(ChoiceIndicDataSize, 3, StaticText34, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    StaticText112 = NewLabel(p, IDN(ID_STATICTEXT112), _("Encoding"));
    ChoiceIndicEncoding = NewChoice(p, IDN(ID_CHOICE13), wxSize(80, 21), EncodingItems(), Encoding::Normal);
    reference->Add(FieldLine(ChoiceIndicEncoding, 3, StaticText112, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL,
                   0);
    page->Add(reference, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine14 = NewLine(p, IDN(ID_STATICLINE14));
    page->Add(StaticLine14, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *sectionRow = new wxFlexGridSizer(0, 2, 0, 0);
    StaticText20 = NewLabel(p, IDN(ID_STATICTEXT20), _("[section name]"), wxALIGN_RIGHT);
    sectionRow->Add(StaticText20, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicSection = NewText(p, IDN(ID_TEXTCTRL13), wxSize(210, 21));
    sectionRow->Add(TextCtrlIndicSection, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(sectionRow, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 0);

    // Three columns, each aligned to the top: the add-section button, the placement fields and the
    // scaling fields.
    wxFlexGridSizer *itemRow = new wxFlexGridSizer(0, 3, 0, 0);
    wxFlexGridSizer *addColumn = new wxFlexGridSizer(0, 1, 0, 0);
    // An empty 20 by 47 cell above the button pushes it down in its column.
    addColumn->Add(20, 47, 1, wxALL | wxALIGN_CENTER, 0);
    ButtonIndicAddSection = NewButton(p, IDN(ID_BUTTON6), _("Add indication \nsection"), wxSize(95, 49));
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
    StaticText21 = NewLabel(p, IDN(ID_STATICTEXT21), _("*Device:"), wxALIGN_RIGHT);
    TextCtrlIndicDevice = NewNumber(p, IDN(ID_TEXTCTRL14), wxSize(70, 21), Widest::Place);
    fieldRow(placeColumn, StaticText21, TextCtrlIndicDevice);
    StaticText22 = NewLabel(p, IDN(ID_STATICTEXT22), _("**Position:"), wxALIGN_RIGHT);
    TextCtrlIndicPosition = NewNumber(p, IDN(ID_TEXTCTRL15), wxSize(70, 21), Widest::Place);
    fieldRow(placeColumn, StaticText22, TextCtrlIndicPosition);
    StaticText23 = NewLabel(p, IDN(ID_STATICTEXT23), _("Length:"), wxALIGN_RIGHT);
    TextCtrlIndicLength = NewNumber(p, IDN(ID_TEXTCTRL16), wxSize(70, 21), Widest::Place);
    fieldRow(placeColumn, StaticText23, TextCtrlIndicLength);
    itemRow->Add(placeColumn, 1, wxALL | wxALIGN_TOP, 5);

    wxFlexGridSizer *scaleColumn = new wxFlexGridSizer(0, 1, 0, 0);
    StaticText25 = NewLabel(p, IDN(ID_STATICTEXT25), _("Factor:"), wxALIGN_RIGHT);
    TextCtrlIndicFactor = NewNumber(p, IDN(ID_TEXTCTRL18), wxSize(70, 21), Widest::Scale);
    fieldRow(scaleColumn, StaticText25, TextCtrlIndicFactor);
    StaticText26 = NewLabel(p, IDN(ID_STATICTEXT26), _("Zero Offset:"), wxALIGN_RIGHT);
    TextCtrlIndicZeroOffset = NewNumber(p, IDN(ID_TEXTCTRL19), wxSize(70, 21), Widest::Scale);
    fieldRow(scaleColumn, StaticText26, TextCtrlIndicZeroOffset);
    StaticText28 = NewLabel(p, IDN(ID_STATICTEXT28), _("Mask:"), wxALIGN_RIGHT);
    TextCtrlIndicMask = NewNumber(p, IDN(ID_TEXTCTRL20), wxSize(70, 21), Widest::Mask);
    fieldRow(scaleColumn, StaticText28, TextCtrlIndicMask);
    // Added to the column directly, right-aligned, since it has no separate label.
    CheckBoxLeadingZeroes = NewCheckBox(p, IDN(ID_CHECKBOX1), _("Show leading zeroes"));
    scaleColumn->Add(CheckBoxLeadingZeroes, 1, wxALL | wxALIGN_RIGHT, 3);
    itemRow->Add(scaleColumn, 1, wxALL | wxALIGN_TOP, 5);
    page->Add(itemRow, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine15 = NewLine(p, IDN(ID_STATICLINE15));
    page->Add(StaticLine15, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *calculatorRow = new wxFlexGridSizer(0, 2, 0, 0);
    // Two rows of four, filled in Add order: IndicMax, its field, SimMax, its field, then the same
    // for the minimums.
    wxFlexGridSizer *calculator = new wxFlexGridSizer(2, 4, 0, 0);
    StaticText73 = NewLabel(p, IDN(ID_STATICTEXT73), _("IndicMax"));
    calculator->Add(StaticText73, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicMax = NewNumber(p, IDN(ID_TEXTCTRL21), wxSize(50, 21), Widest::Value);
    calculator->Add(TextCtrlIndicMax, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText29 = NewLabel(p, IDN(ID_STATICTEXT29), _("SimMax:"), wxALIGN_RIGHT);
    calculator->Add(StaticText29, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicSimMax = NewNumber(p, IDN(ID_TEXTCTRL46), wxSize(50, 21), Widest::Value);
    calculator->Add(TextCtrlIndicSimMax, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText74 = NewLabel(p, IDN(ID_STATICTEXT74), _("IndicMin"));
    calculator->Add(StaticText74, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicMin = NewNumber(p, IDN(ID_TEXTCTRL65), wxSize(50, 21), Widest::Value);
    calculator->Add(TextCtrlIndicMin, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText56 = NewLabel(p, IDN(ID_STATICTEXT56), _("SimMin:"), wxALIGN_RIGHT);
    calculator->Add(StaticText56, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    TextCtrlIndicSimMin = NewNumber(p, IDN(ID_TEXTCTRL64), wxSize(50, 21), Widest::Value);
    calculator->Add(TextCtrlIndicSimMin, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    calculatorRow->Add(calculator, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    // The line break splits the caption in two, which sets the button's height.
    ButtonIndicCalculate = NewButton(p, IDN(ID_BUTTON24), _("Calculate \nfactor and zero_offset"));
    calculatorRow->Add(ButtonIndicCalculate, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(calculatorRow, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine16 = NewLine(p, IDN(ID_STATICLINE16));
    page->Add(StaticLine16, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *testRow = new wxFlexGridSizer(0, 2, 0, 0);
    wxFlexGridSizer *preparedColumn = new wxFlexGridSizer(0, 1, 0, 0);
    StaticText7 = NewLabel(p, IDN(ID_STATICTEXT7), _("Prepared data to send to device"));
    preparedColumn->Add(StaticText7, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Three rows, each a prepared value followed by the button that copies it.
    wxFlexGridSizer *prepared = new wxFlexGridSizer(3, 2, 0, 0);
    TextCtrlPrepared1 = NewNumber(p, IDN(ID_TEXTCTRL23), wxDefaultSize, Widest::TestData);
    prepared->Add(TextCtrlPrepared1, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    ButtonValue1 = NewButton(p, IDN(ID_BUTTON15), _("Value 1 >"));
    prepared->Add(ButtonValue1, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    TextCtrlPrepared2 = NewNumber(p, IDN(ID_TEXTCTRL24), wxDefaultSize, Widest::TestData);
    prepared->Add(TextCtrlPrepared2, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    ButtonValue2 = NewButton(p, IDN(ID_BUTTON16), _("Value 2 >"));
    prepared->Add(ButtonValue2, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    TextCtrlPrepared3 = NewNumber(p, IDN(ID_TEXTCTRL45), wxDefaultSize, Widest::TestData);
    prepared->Add(TextCtrlPrepared3, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    ButtonValue3 = NewButton(p, IDN(ID_BUTTON17), _("Value 3 >"));
    prepared->Add(ButtonValue3, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    preparedColumn->Add(prepared, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    testRow->Add(preparedColumn, 1, wxALL | wxALIGN_TOP, 0);

    wxFlexGridSizer *testColumn = new wxFlexGridSizer(0, 1, 0, 0);
    StaticText77 = NewLabel(p, IDN(ID_STATICTEXT77), _("Data for indic. test"));
    testColumn->Add(StaticText77, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The test data field starts at "0".
    TextCtrlIndicTestData = NewNumber(p, IDN(ID_TEXTCTRL12), wxSize(117, 21), Widest::TestData, _("0"));
    testColumn->Add(TextCtrlIndicTestData, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    // A 15 px left border separates the test column from the prepared values.
    testRow->Add(testColumn, 1, wxLEFT | wxALIGN_TOP, 15);
    page->Add(testRow, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 0);

    StaticLine12 = NewLine(p, IDN(ID_STATICLINE12));
    page->Add(StaticLine12, 1, wxALL | wxEXPAND, 0);

    // Explains the single and double asterisks on the Device and Position labels.
    StaticText69 = NewLabel(p, IDN(ID_STATICTEXT69),
                            _("*   means 8-symbols unit e.g. MAX7219\n** 1. Symbol position for alphanumeric "
                              "indication unit.\n     2. Absolute position for discrete indicators"));
    page->Add(StaticText69, 1, wxALL | wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, 5);

    // The panel takes ownership of the sizer tree; Fit and SetSizeHints size it to the tree's
    // minimum and keep it from shrinking below that.
    p->SetSizer(page);
    page->Fit(p);
    page->SetSizeHints(p);
    return p;
}

// Covers all seven type-dependent fields, Mask included; the Numeric case then disables Mask
// again.
void keltoDialog::EnableIndicFields() {
    TextCtrlIndicDevice->Enable();
    TextCtrlIndicPosition->Enable();
    TextCtrlIndicLength->Enable();
    TextCtrlIndicFactor->Enable();
    TextCtrlIndicZeroOffset->Enable();
    TextCtrlIndicMask->Enable();
    CheckBoxLeadingZeroes->Enable();
}

// Offset, data choices and section name are not touched; they stay usable for either type.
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
    // Example: Discrete leaves only Position and Mask enabled, with Device, Length, Factor, Zero
    // Offset and leading zeroes disabled; Numeric enables all but Mask.
    switch (Selected<IndicationType>(ChoiceIndicType)) {
    case IndicationType::Numeric:
        EnableIndicFields();
        TextCtrlIndicMask->Disable();
        break;
    case IndicationType::Discrete:
        DisableIndicFields();
        TextCtrlIndicPosition->Enable();
        TextCtrlIndicMask->Enable();
        break;
    // Any other selection changes nothing, so the fields keep the state they had.
    default: break;
    }
    // Always 0; OnChoiceIndicTypeSelect ignores it.
    return 0;
}

void keltoDialog::OnChoiceIndicTypeSelect(wxCommandEvent &) {
    UpdateIndicFields();
}

void keltoDialog::OnButtonIndicCalculateClick(wxCommandEvent &) {
    // The four texts go over unparsed; reading them as numbers is left to
    // CalculateIndicCalibration.
    IndicCalibrationInput in;
    in.indicMax = Utf8(TextCtrlIndicMax->GetValue());
    in.indicMin = Utf8(TextCtrlIndicMin->GetValue());
    in.simMax = Utf8(TextCtrlIndicSimMax->GetValue());
    in.simMin = Utf8(TextCtrlIndicSimMin->GetValue());
    CalibrationTexts out;
    // On failure Factor and Zero Offset keep their previous text; nothing is reported here.
    if (!CalculateIndicCalibration(in, out)) return;
    TextCtrlIndicFactor->SetValue(wxString::FromUTF8(out.factor));
    TextCtrlIndicZeroOffset->SetValue(wxString::FromUTF8(out.zeroOffset));
}

void keltoDialog::OnButtonValue1Click(wxCommandEvent &) {
    // The text is copied as it stands, with no number check, replacing the current test data.
    TextCtrlIndicTestData->SetValue(TextCtrlPrepared1->GetValue());
}
void keltoDialog::OnButtonValue2Click(wxCommandEvent &) {
    // Same as Value 1, from the second prepared field.
    TextCtrlIndicTestData->SetValue(TextCtrlPrepared2->GetValue());
}
void keltoDialog::OnButtonValue3Click(wxCommandEvent &) {
    // Same as Value 1, from the third prepared field.
    TextCtrlIndicTestData->SetValue(TextCtrlPrepared3->GetValue());
}

// The box's state is read when an indication section is written; a click changes nothing else.
void keltoDialog::OnCheckBoxLeadingZeroesClick(wxCommandEvent &) {}
