// The "Axes" page: sixteen axis value fields, the variable and its calibration for an axis section.
#include "dialog.h"
#include "dialog_controls.h"

#include <iterator>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Builds the Axes page on PanelAxes and returns it. Four lines of four axis cells fill
// StaticTextAxis and TextCtrlAxisValue by axis number, and below them come the variable block, the
// calibration grid and the section button.
wxPanel *keltoDialog::BuildAxesPage(wxNotebook *book) {
    PanelAxes =
        new wxPanel(book, ID_PANEL3, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _T("ID_PANEL3"));
    wxPanel *p = PanelAxes;
    // There are seven rows, one per item added below: the four axis lines, the variable block, the
    // calibration row and the "Add axis section" button.
    wxFlexGridSizer *page = new wxFlexGridSizer(7, 1, 0, 0);

    // A row of cells[] is the axis number, and it pairs that axis' label and field IDs with their
    // names. The IDs are not in axis order: axis 0 takes ID_TEXTCTRL30, axis 1 takes
    // ID_TEXTCTRL26.
    struct AxisCell {
        long labelId;
        const char *labelName;
        long fieldId;
        const char *fieldName;
    } cells[] = {
        {ID_STATICTEXT35, "ID_STATICTEXT35", ID_TEXTCTRL30, "ID_TEXTCTRL30"},
        {ID_STATICTEXT33, "ID_STATICTEXT33", ID_TEXTCTRL26, "ID_TEXTCTRL26"},
        {ID_STATICTEXT36, "ID_STATICTEXT36", ID_TEXTCTRL27, "ID_TEXTCTRL27"},
        {ID_STATICTEXT37, "ID_STATICTEXT37", ID_TEXTCTRL28, "ID_TEXTCTRL28"},
        {ID_STATICTEXT38, "ID_STATICTEXT38", ID_TEXTCTRL29, "ID_TEXTCTRL29"},
        {ID_STATICTEXT39, "ID_STATICTEXT39", ID_TEXTCTRL31, "ID_TEXTCTRL31"},
        {ID_STATICTEXT40, "ID_STATICTEXT40", ID_TEXTCTRL32, "ID_TEXTCTRL32"},
        {ID_STATICTEXT41, "ID_STATICTEXT41", ID_TEXTCTRL33, "ID_TEXTCTRL33"},
        {ID_STATICTEXT42, "ID_STATICTEXT42", ID_TEXTCTRL34, "ID_TEXTCTRL34"},
        {ID_STATICTEXT43, "ID_STATICTEXT43", ID_TEXTCTRL35, "ID_TEXTCTRL35"},
        {ID_STATICTEXT44, "ID_STATICTEXT44", ID_TEXTCTRL36, "ID_TEXTCTRL36"},
        {ID_STATICTEXT45, "ID_STATICTEXT45", ID_TEXTCTRL37, "ID_TEXTCTRL37"},
        {ID_STATICTEXT46, "ID_STATICTEXT46", ID_TEXTCTRL38, "ID_TEXTCTRL38"},
        {ID_STATICTEXT47, "ID_STATICTEXT47", ID_TEXTCTRL39, "ID_TEXTCTRL39"},
        {ID_STATICTEXT48, "ID_STATICTEXT48", ID_TEXTCTRL40, "ID_TEXTCTRL40"},
        {ID_STATICTEXT49, "ID_STATICTEXT49", ID_TEXTCTRL41, "ID_TEXTCTRL41"},
    };
    // The loops below read cells[0] to cells[15] through a fixed 4 by 4 walk. Changing AxisCount
    // therefore needs the loop bounds changed as well as the table.
    static_assert(std::size(cells) == AxisCount, "one cell per axis");
    for (int row = 0; row < 4; ++row) {
        wxGridSizer *line = new wxGridSizer(1, 4, 0, 0);
        for (int col = 0; col < 4; ++col) {
            // Cells are numbered row by row: row 2, column 1 gives axis 9.
            const int axis = row * 4 + col;
            wxFlexGridSizer *cell = new wxFlexGridSizer(1, 2, 0, 0);
            // Axes 0 to 8 carry a leading blank so that the colons line up with 10 to 15.
            const wxString label = wxString::Format(axis <= 8 ? " %d:" : "%d:", axis);
            // The fixed width of 20 keeps every label the same width, which lets the blank padding
            // line the colons up.
            StaticTextAxis[axis] =
                NewLabel(p, cells[axis].labelId, cells[axis].labelName, label, wxALIGN_RIGHT, wxSize(20, -1));
            cell->Add(StaticTextAxis[axis], 1, wxALL | wxALIGN_CENTER, 5);
            // The chosen axis shows its value in bold (HighlightAxis): room for that.
            TextCtrlAxisValue[axis] = NewNumber(p, cells[axis].fieldId, cells[axis].fieldName, wxSize(55, 21),
                                                Widest::Value, _("12345"), wxTE_RIGHT, p->GetFont().Bold());
            cell->Add(TextCtrlAxisValue[axis], 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
            // Axes 3 and 4 are centred only vertically in their cells; every other axis is centred
            // both ways.
            line->Add(cell, 1, wxALL | (axis == 3 || axis == 4 ? wxALIGN_CENTER_VERTICAL : wxALIGN_CENTER),
                      0);
        }
        // Only the third line of axes (8 to 11) gets a 7-pixel gap above it; the other lines have
        // no border.
        if (row == 2)
            page->Add(line, 1, wxTOP | wxALIGN_CENTER_VERTICAL, 7);
        else
            page->Add(line, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    }

    wxFlexGridSizer *variable = new wxFlexGridSizer(8, 1, 0, 0);
    wxFlexGridSizer *lineA = new wxFlexGridSizer(1, 5, 0, 0);
    // One text per DatarefType item, in the enum's order. NewChoice's static_assert fails to
    // compile if the count differs, so a new type needs a text here too.
    wxString typeItems[] = {wxEmptyString, _("Dataref int"), _("Dataref float"), _("Array int"),
                            _("Array float")};
    // Labels are created before their fields, also where they stand to the right (see FieldLine).
    StaticText52 = NewLabel(p, IDN(ID_STATICTEXT52), _("Dataref type"));
    // The choice starts on "Dataref int", a type without an index, which is why the index field
    // below starts disabled.
    ChoiceDatarefType = NewChoice(p, IDN(ID_CHOICE6), wxSize(103, 21), typeItems, DatarefType::DatarefInt);
    lineA->Add(ChoiceDatarefType, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    lineA->Add(StaticText52, 1, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    lineA->Add(45, 9, 1, wxALL | wxALIGN_CENTER, 4);
    wxArrayString axisItems;
    // The items read "0", "1" and so on, so a selection index is the axis number itself.
    // HighlightAxis and CopyChosenAxis index the value fields with it directly.
    for (int axis = 0; axis < AxisCount; ++axis)
        axisItems.Add(wxString::Format("%d", axis));
    StaticText50 = NewLabel(p, IDN(ID_STATICTEXT50), _("Axis"));
    ChoiceAxis = new wxChoice(p, ID_CHOICE5, wxDefaultPosition, wxSize(48, 21), axisItems, 0,
                              wxDefaultValidator, _T("ID_CHOICE5"));
    ChoiceAxis->SetSelection(0);
    ChoiceAxis->SetFocus();
    lineA->Add(ChoiceAxis, 1, wxALL | wxALIGN_CENTER, 5);
    lineA->Add(StaticText50, 1, wxALL | wxALIGN_CENTER, 3);
    variable->Add(lineA, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticText53 = NewLabel(p, IDN(ID_STATICTEXT53), _("Dataref"));
    variable->Add(StaticText53, 1, wxALL | wxALIGN_CENTER, 0);
    TextCtrlDataref = NewText(p, IDN(ID_TEXTCTRL42), wxSize(359, 21));
    variable->Add(TextCtrlDataref, 1, wxALL | wxEXPAND, 5);

    wxFlexGridSizer *lineD = new wxFlexGridSizer(0, 5, 0, 0);
    StaticText54 = NewLabel(p, IDN(ID_STATICTEXT54), _("[section name]"), wxALIGN_RIGHT);
    lineD->Add(StaticText54, 1, wxALL | wxALIGN_CENTER_VERTICAL, 6);
    TextCtrlAxisSection = NewText(p, IDN(ID_TEXTCTRL43), wxSize(129, 21));
    lineD->Add(TextCtrlAxisSection, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    lineD->Add(41, 7, 1, wxALL | wxALIGN_CENTER, 5);
    StaticText59 = NewLabel(p, IDN(ID_STATICTEXT59), _("Index:"), wxALIGN_RIGHT);
    lineD->Add(StaticText59, 1, wxALL | wxALIGN_CENTER_VERTICAL, 1);
    // The index field is sized for Widest::Index.
    TextCtrlAxisIndex = NewNumber(p, IDN(ID_TEXTCTRL48), wxSize(27, 21), Widest::Index);
    // OnChoiceDatarefTypeSelect enables this field for the two array types and disables it for the
    // others.
    TextCtrlAxisIndex->Disable();
    lineD->Add(TextCtrlAxisIndex, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    variable->Add(lineD, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    page->Add(variable, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    wxFlexGridSizer *calibrationRow = new wxFlexGridSizer(1, 3, 0, 0);
    // An 8 by 20 spacer fills the first column, to the left of the grid.
    calibrationRow->Add(8, 20, 1, wxALL | wxALIGN_CENTER, 5);
    ButtonAxisDeviceMax = NewButton(p, IDN(ID_BUTTON12), _("DeviceMax >"));
    TextCtrlAxisDeviceMax = NewNumber(p, IDN(ID_TEXTCTRL44), wxSize(50, 21), Widest::Value);
    StaticText65 = NewLabel(p, IDN(ID_STATICTEXT65), _("SimMax:"), wxALIGN_RIGHT);
    TextCtrlAxisSimMax = NewNumber(p, IDN(ID_TEXTCTRL54), wxSize(50, 21), Widest::Value);
    ButtonAxisDevCenter = NewButton(p, IDN(ID_BUTTON13), _("DevCenter >"));
    // The centre button and its field start disabled because the "Has center" box starts
    // unchecked; OnCheckBoxAxisHasCenterClick enables both together.
    ButtonAxisDevCenter->Disable();
    TextCtrlAxisDevCenter = NewNumber(p, IDN(ID_TEXTCTRL52), wxSize(50, 21), Widest::Value);
    TextCtrlAxisDevCenter->Disable();
    StaticText66 = NewLabel(p, IDN(ID_STATICTEXT66), _("SimMin:"), wxALIGN_RIGHT);
    TextCtrlAxisSimMin = NewNumber(p, IDN(ID_TEXTCTRL55), wxSize(50, 21), Widest::Value);
    ButtonAxisDeviceMin = NewButton(p, IDN(ID_BUTTON14), _("DeviceMin >"));
    TextCtrlAxisDeviceMin = NewNumber(p, IDN(ID_TEXTCTRL53), wxSize(50, 21), Widest::Value);
    StaticText67 = NewLabel(p, IDN(ID_STATICTEXT67), _("Has center:"), wxALIGN_RIGHT);
    CheckBoxAxisHasCenter = NewCheckBox(p, IDN(ID_CHECKBOX3));
    // The order must follow CalibrationGrid's layout of four per row: button, device field, label,
    // simulator field. The last row ends with the "Has center:" label and its box.
    wxWindow *const calibration[12] = {ButtonAxisDeviceMax,   TextCtrlAxisDeviceMax, StaticText65,
                                       TextCtrlAxisSimMax,    ButtonAxisDevCenter,   TextCtrlAxisDevCenter,
                                       StaticText66,          TextCtrlAxisSimMin,    ButtonAxisDeviceMin,
                                       TextCtrlAxisDeviceMin, StaticText67,          CheckBoxAxisHasCenter};
    calibrationRow->Add(CalibrationGrid(calibration), 1, wxALL, 0);
    page->Add(calibrationRow, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    ButtonAxisAddSection = NewButton(p, IDN(ID_BUTTON10), _("Add axis section"), wxSize(148, 32));
    ButtonAxisAddSection->Disable();
    page->Add(ButtonAxisAddSection, 1, wxALL | wxALIGN_CENTER, 5);

    // SetSizer, Fit and SetSizeHints size the panel to the sizer's minimum and keep it from
    // shrinking below that.
    p->SetSizer(page);
    page->Fit(p);
    page->SetSizeHints(p);
    return p;
}

// The chosen axis' field shows white on black in bold; the others take the look of the "Dataref" field.
void keltoDialog::HighlightAxis(int selected) {
    // The unchosen look is read from TextCtrlDataref each time, so the axis fields follow whatever
    // that field shows.
    const wxColour foreground = TextCtrlDataref->GetForegroundColour();
    const wxColour background = TextCtrlDataref->GetBackgroundColour();
    const wxFont font = TextCtrlDataref->GetFont();
    const wxFont bold = font.Bold();
    // Every field is reset on each call. A selection outside 0 to AxisCount-1, such as
    // wxNOT_FOUND, leaves no field highlighted.
    for (int n = 0; n < AxisCount; ++n) {
        wxTextCtrl *field = AxisValueTextCtrls[n];
        const bool chosen = n == selected;
        field->SetForegroundColour(chosen ? wxColour(255, 255, 255) : foreground);
        field->SetBackgroundColour(chosen ? wxColour(0, 0, 0) : background);
        field->SetFont(chosen ? bold : font);
        // Changing colours does not repaint a control by itself, so each field is refreshed.
        field->Refresh();
    }
}

void keltoDialog::OnChoiceAxisSelect(wxCommandEvent &) {
    // GetSelection gives wxNOT_FOUND when nothing is chosen, which clears every highlight.
    HighlightAxis(ChoiceAxis->GetSelection());
}

// "Array int" and "Array float" name an element of an array, which needs its index; the empty item
// leaves the field as it was.
void keltoDialog::OnChoiceDatarefTypeSelect(wxCommandEvent &) {
    // Selected maps the choice's index to its DatarefType through ChoiceItem, in the order of
    // typeItems.
    switch (Selected<DatarefType>(ChoiceDatarefType)) {
    case DatarefType::DatarefInt:
    case DatarefType::DatarefFloat: TextCtrlAxisIndex->Disable(); break;
    case DatarefType::ArrayInt:
    case DatarefType::ArrayFloat: TextCtrlAxisIndex->Enable(); break;
    // The empty first item lands here, leaving the index field enabled or disabled as it was.
    default: break;
    }
}

void keltoDialog::OnCheckBoxAxisHasCenterClick(wxCommandEvent &) {
    // Both controls follow the box in each direction, enabled when it is checked and disabled when
    // it is cleared.
    const bool centre = CheckBoxAxisHasCenter->GetValue();
    TextCtrlAxisDevCenter->Enable(centre);
    ButtonAxisDevCenter->Enable(centre);
}

namespace {

// The chosen axis' text, unchecked, into a device range field.
void CopyChosenAxis(wxChoice *axis, wxTextCtrl *target) {
    // GetSelection can be wxNOT_FOUND (-1); the range check then leaves the target field
    // unchanged.
    const int n = axis->GetSelection();
    if (n >= 0 && n < AxisCount) target->SetValue(AxisValueTextCtrls[n]->GetValue());
}

} // namespace

void keltoDialog::OnButtonAxisDeviceMaxClick(wxCommandEvent &) {
    // The three copy buttons differ only in the field they fill; each copies from the axis chosen
    // in ChoiceAxis.
    CopyChosenAxis(ChoiceAxis, TextCtrlAxisDeviceMax);
}

void keltoDialog::OnButtonAxisDevCenterClick(wxCommandEvent &) {
    CopyChosenAxis(ChoiceAxis, TextCtrlAxisDevCenter);
}

void keltoDialog::OnButtonAxisDeviceMinClick(wxCommandEvent &) {
    CopyChosenAxis(ChoiceAxis, TextCtrlAxisDeviceMin);
}
