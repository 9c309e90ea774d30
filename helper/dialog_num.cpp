// The "NumCtrls" page: numeric controls (kind 10 events) and their calibration.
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

// Creates the page's widgets, keeps each in its member for the handlers below and for the
// received-frame code, and returns the panel for the caller to put into the notebook.
wxPanel *keltoDialog::BuildNumCtrlsPage(wxNotebook *book) {
    PanelNumCtrls =
        new wxPanel(book, ID_PANEL6, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _T("ID_PANEL6"));
    wxPanel *p = PanelNumCtrls;
    // One column of eleven cells, one for each page->Add call below, in order; another group on
    // the page needs this count raised.
    wxFlexGridSizer *page = new wxFlexGridSizer(11, 1, 0, 0);
    page->AddGrowableCol(0); // the lines between the groups run across the whole page

    StaticText61 = NewLabel(p, IDN(ID_STATICTEXT61), _("Last control event:"));
    TextCtrlNumLastEvent = NewNumber(p, IDN(ID_TEXTCTRL59), wxSize(126, 21), Widest::Frame);
    StaticText64 = NewLabel(p, IDN(ID_STATICTEXT64), _("EvId(decimal)"));
    TextCtrlNumEvId = NewNumber(p, IDN(ID_TEXTCTRL60), wxSize(35, 21), Widest::EventId);
    page->Add(EventRow(StaticText61, TextCtrlNumLastEvent, StaticText64, TextCtrlNumEvId), 1,
              wxALL | wxALIGN_CENTER_VERTICAL, 0);

    // Twelve columns but only five items, so the filter and the current value stay on one row.
    wxFlexGridSizer *filter = new wxFlexGridSizer(0, 12, 0, 0);
    StaticText62 = NewLabel(p, IDN(ID_STATICTEXT62), _("Event filter"));
    filter->Add(StaticText62, 1, wxALL | wxALIGN_CENTER, 5);
    // CurrentDisplayContext reads this for every chunk of received items it shows. Left empty, it
    // lets every kind 10 event's value show; otherwise only an event whose id equals it does, so
    // with 12 here an event of id 7 shows "-----".
    TextCtrlNumEventFilter = NewNumber(p, IDN(ID_TEXTCTRL61), wxSize(63, 21), Widest::EventId);
    filter->Add(TextCtrlNumEventFilter, 1, wxALL | wxALIGN_CENTER, 5);
    filter->Add(77, 34, 1, wxALL | wxALIGN_CENTER, 0);
    StaticText63 = NewLabel(p, IDN(ID_STATICTEXT63), _("Current value"));
    filter->Add(StaticText63, 1, wxALL | wxALIGN_CENTER, 5);
    // Filled from received kind 10 events while the numeric-controls page is selected; the three
    // Device buttons copy its text, whatever it holds.
    TextCtrlNumCurrentValue = NewNumber(p, IDN(ID_TEXTCTRL62), wxSize(65, 21), Widest::Value);
    filter->Add(TextCtrlNumCurrentValue, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    page->Add(filter, 1, wxALL | wxEXPAND, 0);

    StaticLine3 = NewLine(p, IDN(ID_STATICLINE3));
    page->Add(StaticLine3, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *offsetBlock = new wxFlexGridSizer(8, 1, 0, 0);
    // Five columns for five items: each field stands left of its label, and the control ID pair
    // follows the button.
    wxFlexGridSizer *offsetLine = new wxFlexGridSizer(0, 5, 0, 0);
    // Labels are created before their fields, also where they stand to the right (see FieldLine).
    StaticText71 = NewLabel(p, IDN(ID_STATICTEXT71), _("    Offset"));
    TextCtrlNumOffset = NewNumber(p, IDN(ID_TEXTCTRL17), wxDefaultSize, Widest::Offset);
    offsetLine->Add(TextCtrlNumOffset, 1, wxLEFT | wxALIGN_CENTER, 4);
    offsetLine->Add(StaticText71, 1, wxALL | wxALIGN_CENTER, 0);
    ButtonNumCtrls = NewButton(p, IDN(ID_BUTTON32), _("<Ctrls"));
    offsetLine->Add(ButtonNumCtrls, 1, wxALL | wxALIGN_CENTER, 5);
    StaticTextNumControlId = NewLabel(p, IDN(ID_STATICTEXT114), _("ControlID"));
    // OnButtonNumCtrlsClick enables it and its label; OnButtonNumAddSectionClick reads it as the
    // section's control id whether or not it is enabled.
    TextCtrlNumControlId = NewNumber(p, IDN(ID_TEXTCTRL67), wxSize(88, 21), Widest::ControlNumber);
    offsetLine->Add(TextCtrlNumControlId, 1, wxALL | wxALIGN_CENTER, 5);
    offsetLine->Add(StaticTextNumControlId, 1, wxALL | wxALIGN_CENTER, 5);
    offsetBlock->Add(offsetLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticText72 = NewLabel(p, IDN(ID_STATICTEXT72), _("Data[Offset] type"));
    ChoiceNumDataType = NewChoice(p, IDN(ID_CHOICE9), wxSize(134, 21), DataTypeItems(), DataType::Integer);
    offsetBlock->Add(FieldLine(ChoiceNumDataType, 5, StaticText72, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticText31 = NewLabel(p, IDN(ID_STATICTEXT31), _("Data[Offset] size"));
    ChoiceNumDataSize = NewChoice(p, IDN(ID_CHOICE7), wxSize(70, 21), DataSizeItems(), DataSize::Bytes2);
    offsetBlock->Add(FieldLine(ChoiceNumDataSize, 4, StaticText31, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticText111 = NewLabel(p, IDN(ID_STATICTEXT111), _("Encoding"));
    ChoiceNumEncoding = NewChoice(p, IDN(ID_CHOICE12), wxSize(70, 21), EncodingItems(), Encoding::Normal);
    offsetBlock->Add(FieldLine(ChoiceNumEncoding, 4, StaticText111, 3), 1, wxALL | wxALIGN_CENTER_VERTICAL,
                     0);
    page->Add(offsetBlock, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    StaticLine4 = NewLine(p, IDN(ID_STATICLINE4));
    page->Add(StaticLine4, 1, wxALL | wxEXPAND, 0);

    wxFlexGridSizer *scaleBlock = new wxFlexGridSizer(8, 1, 0, 0);
    wxFlexGridSizer *factorLine = new wxFlexGridSizer(0, 3, 0, 0);
    StaticText75 = NewLabel(p, IDN(ID_STATICTEXT75), _("    factor"));
    // Written by OnButtonNumCalculateClick and read, like the zero offset below, by
    // OnButtonNumAddSectionClick, so a calculated pair can still be edited before a section is
    // added.
    TextCtrlNumFactor = NewNumber(p, IDN(ID_TEXTCTRL49), wxSize(80, 21), Widest::Scale);
    factorLine->Add(TextCtrlNumFactor, 1, wxTOP | wxBOTTOM | wxEXPAND, 0);
    factorLine->Add(StaticText75, 1, wxALL | wxALIGN_CENTER, 0);
    scaleBlock->Add(factorLine, 1, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    wxFlexGridSizer *zeroLine = new wxFlexGridSizer(0, 3, 0, 0);
    StaticText76 = NewLabel(p, IDN(ID_STATICTEXT76), _("    zero offset"));
    TextCtrlNumZeroOffset = NewNumber(p, IDN(ID_TEXTCTRL66), wxSize(80, 21), Widest::Scale);
    zeroLine->Add(TextCtrlNumZeroOffset, 1, wxTOP | wxBOTTOM | wxEXPAND, 0);
    zeroLine->Add(StaticText76, 1, wxALL | wxALIGN_CENTER, 0);
    scaleBlock->Add(zeroLine, 1, wxALL | wxALIGN_CENTER, 2);
    page->Add(scaleBlock, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    ButtonNumAddSection = NewButton(p, IDN(ID_BUTTON21), _("Add control section"), wxSize(148, 32));
    page->Add(ButtonNumAddSection, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    StaticLine11 = NewLine(p, IDN(ID_STATICLINE11));
    page->Add(StaticLine11, 1, wxALL | wxEXPAND, 0);
    // An empty cell of 20 by 18 pixels sets the gap above the calibration grid.
    page->Add(20, 18, 1, wxALL | wxALIGN_CENTER, 5);

    ButtonNumDeviceMax = NewButton(p, IDN(ID_BUTTON18), _("DeviceMax >"));
    TextCtrlNumDeviceMax = NewNumber(p, IDN(ID_TEXTCTRL50), wxSize(50, 21), Widest::Value);
    StaticText57 = NewLabel(p, IDN(ID_STATICTEXT57), _("SimMax:"), wxALIGN_RIGHT);
    TextCtrlNumSimMax = NewNumber(p, IDN(ID_TEXTCTRL51), wxSize(50, 21), Widest::Value);
    ButtonNumDevCenter = NewButton(p, IDN(ID_BUTTON19), _("DevCenter >"));
    // The center button and field stay disabled until OnCheckBoxNumHasCenterClick sees "Has
    // center" ticked.
    ButtonNumDevCenter->Disable();
    TextCtrlNumDevCenter = NewNumber(p, IDN(ID_TEXTCTRL56), wxSize(50, 21), Widest::Value);
    TextCtrlNumDevCenter->Disable();
    StaticText58 = NewLabel(p, IDN(ID_STATICTEXT58), _("SimMin:"), wxALIGN_RIGHT);
    TextCtrlNumSimMin = NewNumber(p, IDN(ID_TEXTCTRL57), wxSize(50, 21), Widest::Value);
    ButtonNumDeviceMin = NewButton(p, IDN(ID_BUTTON20), _("DeviceMin >"));
    TextCtrlNumDeviceMin = NewNumber(p, IDN(ID_TEXTCTRL58), wxSize(50, 21), Widest::Value);
    StaticText60 = NewLabel(p, IDN(ID_STATICTEXT60), _("Has center:"), wxALIGN_RIGHT);
    CheckBoxNumHasCenter = NewCheckBox(p, IDN(ID_CHECKBOX4));
    // The twelve widgets go to CalibrationGrid in this order; each Device button comes just before
    // the field it fills.
    wxWindow *const calibration[12] = {ButtonNumDeviceMax,   TextCtrlNumDeviceMax, StaticText57,
                                       TextCtrlNumSimMax,    ButtonNumDevCenter,   TextCtrlNumDevCenter,
                                       StaticText58,         TextCtrlNumSimMin,    ButtonNumDeviceMin,
                                       TextCtrlNumDeviceMin, StaticText60,         CheckBoxNumHasCenter};
    page->Add(CalibrationGrid(calibration), 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    ButtonNumCalculate =
        NewButton(p, IDN(ID_BUTTON25), _("Calculate\nfactor and zero offset"), wxSize(168, 44));
    page->Add(ButtonNumCalculate, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    // Fit sizes the panel to what the sizer needs and SetSizeHints makes that its minimum, so the
    // notebook cannot shrink the page below its widgets.
    p->SetSizer(page);
    page->Fit(p);
    page->SetSizeHints(p);
    return p;
}

// Offset 3110 sends a simulator control; the section then carries the control number.
void keltoDialog::OnButtonNumCtrlsClick(wxCommandEvent &) {
    TextCtrlNumOffset->SetValue(_T("3110"));
    // Type, size and encoding are set together, so a section added after this button matches the
    // control offset whatever was chosen before.
    Select(ChoiceNumDataType, DataType::Integer);
    Select(ChoiceNumDataSize, DataSize::Bytes8);
    Select(ChoiceNumEncoding, Encoding::Normal);
    TextCtrlNumControlId->Enable();
    StaticTextNumControlId->Enable();
}

void keltoDialog::OnCheckBoxNumHasCenterClick(wxCommandEvent &) {
    // Disabling keeps the field's text: OnButtonNumCalculateClick still reads it and passes this
    // flag beside it.
    const bool centre = CheckBoxNumHasCenter->GetValue();
    TextCtrlNumDevCenter->Enable(centre);
    ButtonNumDevCenter->Enable(centre);
}

void keltoDialog::OnButtonNumDeviceMaxClick(wxCommandEvent &) {
    // The text goes across unchecked, so a value that the event filter turned into "-----" becomes
    // the device maximum as it stands; the center and minimum buttons below work alike.
    TextCtrlNumDeviceMax->SetValue(TextCtrlNumCurrentValue->GetValue());
}

void keltoDialog::OnButtonNumDevCenterClick(wxCommandEvent &) {
    TextCtrlNumDevCenter->SetValue(TextCtrlNumCurrentValue->GetValue());
}

void keltoDialog::OnButtonNumDeviceMinClick(wxCommandEvent &) {
    TextCtrlNumDeviceMin->SetValue(TextCtrlNumCurrentValue->GetValue());
}

void keltoDialog::OnButtonNumCalculateClick(wxCommandEvent &) {
    // The five texts go across unparsed, as UTF-8, with the flag; CalculateNumCalibration returns
    // its two results as texts, which are written back into the factor and zero offset fields
    // without checks.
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
