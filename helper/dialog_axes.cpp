// The "Axes" page: sixteen axis value fields, the variable and its calibration for an axis section.
#include "dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxPanel *keltoDialog::BuildAxesPage(wxNotebook *book) {
    PanelAxes =
        new wxPanel(book, ID_PANEL3, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _T("ID_PANEL3"));
    wxPanel *p = PanelAxes;
    wxFlexGridSizer *page = new wxFlexGridSizer(7, 1, 0, 0);

    struct AxisCell {
        long labelId;
        const char *labelName;
        long fieldId;
        const char *fieldName;
    } cells[16] = {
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
    for (int row = 0; row < 4; ++row) {
        wxGridSizer *line = new wxGridSizer(1, 4, 0, 0);
        for (int col = 0; col < 4; ++col) {
            const int axis = row * 4 + col;
            wxFlexGridSizer *cell = new wxFlexGridSizer(1, 2, 0, 0);
            // Axes 0 to 8 carry a leading blank so that the colons line up with 10 to 15.
            const wxString label = wxString::Format(axis <= 8 ? " %d:" : "%d:", axis);
            StaticTextAxis[axis] = new wxStaticText(p, cells[axis].labelId, label, wxDefaultPosition,
                                                    wxSize(20, -1), wxALIGN_RIGHT, cells[axis].labelName);
            cell->Add(StaticTextAxis[axis], 1, wxALL | wxALIGN_CENTER, 5);
            TextCtrlAxisValue[axis] =
                new wxTextCtrl(p, cells[axis].fieldId, _("12345"), wxDefaultPosition, FieldSize(55, 21),
                               wxTE_RIGHT, wxDefaultValidator, cells[axis].fieldName);
            cell->Add(TextCtrlAxisValue[axis], 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
            line->Add(cell, 1, wxALL | (axis == 3 || axis == 4 ? wxALIGN_CENTER_VERTICAL : wxALIGN_CENTER),
                      0);
        }
        if (row == 2)
            page->Add(line, 1, wxTOP | wxALIGN_CENTER_VERTICAL, 7);
        else
            page->Add(line, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    }

    wxFlexGridSizer *variable = new wxFlexGridSizer(8, 1, 0, 0);
    wxFlexGridSizer *lineA = new wxFlexGridSizer(1, 5, 0, 0);
    wxString typeItems[] = {wxEmptyString, _("Dataref int"), _("Dataref float"), _("Array int"),
                            _("Array float")};
    ChoiceDatarefType = new wxChoice(p, ID_CHOICE6, wxDefaultPosition, FieldSize(103, 21), 5, typeItems, 0,
                                     wxDefaultValidator, _T("ID_CHOICE6"));
    ChoiceDatarefType->SetSelection(1);
    lineA->Add(ChoiceDatarefType, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    StaticText52 = new wxStaticText(p, ID_STATICTEXT52, _("Dataref type"), wxDefaultPosition, wxDefaultSize,
                                    0, _T("ID_STATICTEXT52"));
    lineA->Add(StaticText52, 1, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    lineA->Add(45, 9, 1, wxALL | wxALIGN_CENTER, 4);
    wxArrayString axisItems;
    for (int axis = 0; axis < 16; ++axis)
        axisItems.Add(wxString::Format("%d", axis));
    ChoiceAxis = new wxChoice(p, ID_CHOICE5, wxDefaultPosition, FieldSize(48, 21), axisItems, 0,
                              wxDefaultValidator, _T("ID_CHOICE5"));
    ChoiceAxis->SetSelection(0);
    ChoiceAxis->SetFocus();
    lineA->Add(ChoiceAxis, 1, wxALL | wxALIGN_CENTER, 5);
    StaticText50 = new wxStaticText(p, ID_STATICTEXT50, _("Axis"), wxDefaultPosition, wxDefaultSize, 0,
                                    _T("ID_STATICTEXT50"));
    lineA->Add(StaticText50, 1, wxALL | wxALIGN_CENTER, 3);
    variable->Add(lineA, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    StaticText53 = new wxStaticText(p, ID_STATICTEXT53, _("Dataref"), wxDefaultPosition, wxDefaultSize, 0,
                                    _T("ID_STATICTEXT53"));
    variable->Add(StaticText53, 1, wxALL | wxALIGN_CENTER, 0);
    TextCtrlDataref = new wxTextCtrl(p, ID_TEXTCTRL42, wxEmptyString, wxDefaultPosition, FieldSize(359, 21),
                                     0, wxDefaultValidator, _T("ID_TEXTCTRL42"));
    variable->Add(TextCtrlDataref, 1, wxALL | wxEXPAND, 5);

    wxFlexGridSizer *lineD = new wxFlexGridSizer(0, 5, 0, 0);
    StaticText54 = new wxStaticText(p, ID_STATICTEXT54, _("[section name]"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT54"));
    lineD->Add(StaticText54, 1, wxALL | wxALIGN_CENTER_VERTICAL, 6);
    TextCtrlAxisSection = new wxTextCtrl(p, ID_TEXTCTRL43, wxEmptyString, wxDefaultPosition,
                                         FieldSize(129, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL43"));
    lineD->Add(TextCtrlAxisSection, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    lineD->Add(41, 7, 1, wxALL | wxALIGN_CENTER, 5);
    StaticText59 = new wxStaticText(p, ID_STATICTEXT59, _("Index:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT59"));
    lineD->Add(StaticText59, 1, wxALL | wxALIGN_CENTER_VERTICAL, 1);
    TextCtrlAxisIndex = new wxTextCtrl(p, ID_TEXTCTRL48, wxEmptyString, wxDefaultPosition, FieldSize(27, 21),
                                       0, wxDefaultValidator, _T("ID_TEXTCTRL48"));
    TextCtrlAxisIndex->Disable();
    lineD->Add(TextCtrlAxisIndex, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    variable->Add(lineD, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    page->Add(variable, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    wxFlexGridSizer *calibrationRow = new wxFlexGridSizer(1, 3, 0, 0);
    calibrationRow->Add(8, 20, 1, wxALL | wxALIGN_CENTER, 5);
    wxGridSizer *calibration = new wxGridSizer(3, 4, 0, 0);
    ButtonAxisDeviceMax = new wxButton(p, ID_BUTTON12, _("DeviceMax >"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, _T("ID_BUTTON12"));
    calibration->Add(ButtonAxisDeviceMax, 1, wxALL | wxALIGN_CENTER, 0);
    TextCtrlAxisDeviceMax = new wxTextCtrl(p, ID_TEXTCTRL44, wxEmptyString, wxDefaultPosition,
                                           FieldSize(50, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL44"));
    calibration->Add(TextCtrlAxisDeviceMax, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText65 = new wxStaticText(p, ID_STATICTEXT65, _("SimMax:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT65"));
    calibration->Add(StaticText65, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 1);
    TextCtrlAxisSimMax = new wxTextCtrl(p, ID_TEXTCTRL54, wxEmptyString, wxDefaultPosition, FieldSize(50, 21),
                                        0, wxDefaultValidator, _T("ID_TEXTCTRL54"));
    calibration->Add(TextCtrlAxisSimMax, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);

    ButtonAxisDevCenter = new wxButton(p, ID_BUTTON13, _("DevCenter >"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, _T("ID_BUTTON13"));
    ButtonAxisDevCenter->Disable();
    calibration->Add(ButtonAxisDevCenter, 1, wxALL | wxALIGN_CENTER, 0);
    TextCtrlAxisDevCenter = new wxTextCtrl(p, ID_TEXTCTRL52, wxEmptyString, wxDefaultPosition,
                                           FieldSize(50, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL52"));
    TextCtrlAxisDevCenter->Disable();
    calibration->Add(TextCtrlAxisDevCenter, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText66 = new wxStaticText(p, ID_STATICTEXT66, _("SimMin:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT66"));
    calibration->Add(StaticText66, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 1);
    TextCtrlAxisSimMin = new wxTextCtrl(p, ID_TEXTCTRL55, wxEmptyString, wxDefaultPosition, FieldSize(50, 21),
                                        0, wxDefaultValidator, _T("ID_TEXTCTRL55"));
    calibration->Add(TextCtrlAxisSimMin, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);

    ButtonAxisDeviceMin = new wxButton(p, ID_BUTTON14, _("DeviceMin >"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, _T("ID_BUTTON14"));
    calibration->Add(ButtonAxisDeviceMin, 1, wxALL | wxALIGN_CENTER, 0);
    TextCtrlAxisDeviceMin = new wxTextCtrl(p, ID_TEXTCTRL53, wxEmptyString, wxDefaultPosition,
                                           FieldSize(50, 21), 0, wxDefaultValidator, _T("ID_TEXTCTRL53"));
    calibration->Add(TextCtrlAxisDeviceMin, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    StaticText67 = new wxStaticText(p, ID_STATICTEXT67, _("Has center:"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT, _T("ID_STATICTEXT67"));
    calibration->Add(StaticText67, 1, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 1);
    CheckBoxAxisHasCenter = new wxCheckBox(p, ID_CHECKBOX3, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                           0, wxDefaultValidator, _T("ID_CHECKBOX3"));
    CheckBoxAxisHasCenter->SetValue(false);
    calibration->Add(CheckBoxAxisHasCenter, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    calibrationRow->Add(calibration, 1, wxALL, 0);
    page->Add(calibrationRow, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);

    ButtonAxisAddSection = new wxButton(p, ID_BUTTON10, _("Add axis section"), wxDefaultPosition,
                                        FieldSize(148, 32), 0, wxDefaultValidator, _T("ID_BUTTON10"));
    ButtonAxisAddSection->Disable();
    page->Add(ButtonAxisAddSection, 1, wxALL | wxALIGN_CENTER, 5);

    p->SetSizer(page);
    page->Fit(p);
    page->SetSizeHints(p);
    return p;
}

// The chosen axis' field shows white on black in bold; the others take the look of the "Dataref" field.
void keltoDialog::HighlightAxis(int selected) {
    const wxColour foreground = TextCtrlDataref->GetForegroundColour();
    const wxColour background = TextCtrlDataref->GetBackgroundColour();
    const wxFont font = TextCtrlDataref->GetFont();
    const wxFont bold = font.Bold();
    for (int n = 0; n < 16; ++n) {
        wxTextCtrl *field = AxisValueTextCtrls[n];
        const bool chosen = n == selected;
        field->SetForegroundColour(chosen ? wxColour(255, 255, 255) : foreground);
        field->SetBackgroundColour(chosen ? wxColour(0, 0, 0) : background);
        field->SetFont(chosen ? bold : font);
        field->Refresh();
    }
}

void keltoDialog::OnChoiceAxisSelect(wxCommandEvent &) {
    HighlightAxis(ChoiceAxis->GetSelection());
}

// The page's other handlers come with the axis section writer.
void keltoDialog::OnChoiceDatarefTypeSelect(wxCommandEvent &) {}
void keltoDialog::OnButtonAxisDeviceMaxClick(wxCommandEvent &) {}
void keltoDialog::OnButtonAxisDevCenterClick(wxCommandEvent &) {}
void keltoDialog::OnButtonAxisDeviceMinClick(wxCommandEvent &) {}
void keltoDialog::OnCheckBoxAxisHasCenterClick(wxCommandEvent &) {}
void keltoDialog::OnButtonAxisAddSectionClick(wxCommandEvent &) {}
