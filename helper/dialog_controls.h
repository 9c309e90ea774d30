// Makers for the dialog's controls. Every control's window name is its ID's text, so tests and tools
// find it by that name: IDN(ID_BUTTON1) gives both.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#define IDN(id) id, _T(#id)

inline wxStaticText *NewLabel(wxWindow *parent, long id, const wxString &name, const wxString &label,
                              long style = 0, const wxSize &size = wxDefaultSize) {
    return new wxStaticText(parent, id, label, wxDefaultPosition, size, style, name);
}

inline wxTextCtrl *NewText(wxWindow *parent, long id, const wxString &name, const wxSize &size,
                           const wxString &value = wxEmptyString, long style = 0) {
    return new wxTextCtrl(parent, id, value, wxDefaultPosition, size, style, wxDefaultValidator, name);
}

inline wxButton *NewButton(wxWindow *parent, long id, const wxString &name, const wxString &label,
                           const wxSize &size = wxDefaultSize) {
    return new wxButton(parent, id, label, wxDefaultPosition, size, 0, wxDefaultValidator, name);
}

inline wxChoice *NewChoice(wxWindow *parent, long id, const wxString &name, const wxSize &size, int count,
                           const wxString items[], int selection) {
    wxChoice *choice =
        new wxChoice(parent, id, wxDefaultPosition, size, count, items, 0, wxDefaultValidator, name);
    choice->SetSelection(selection);
    return choice;
}

// Unchecked at start.
inline wxCheckBox *NewCheckBox(wxWindow *parent, long id, const wxString &name,
                               const wxString &label = wxEmptyString) {
    return new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
}

inline wxStaticLine *NewLine(wxWindow *parent, long id, const wxString &name, long style = wxLI_HORIZONTAL,
                             const wxSize &size = wxSize(10, -1)) {
    return new wxStaticLine(parent, id, wxDefaultPosition, size, style, name);
}

// A field with its label to its right, as one line of a column.
inline wxSizer *FieldLine(wxWindow *field, int fieldBorder, wxWindow *label, int labelBorder) {
    wxFlexGridSizer *line = new wxFlexGridSizer(0, 3, 0, 0);
    line->Add(field, 1, wxALL | wxALIGN_CENTER_VERTICAL, fieldBorder);
    line->Add(label, 1, wxALL | wxALIGN_CENTER, labelBorder);
    return line;
}

// The calibration grid of NumCtrls and Axes, row by row: a copy button, its device text, a right-aligned
// label, then a simulator text ("SimMax:", "SimMin:") or, last, the "Has center:" box.
inline wxSizer *CalibrationGrid(wxWindow *const (&cells)[12]) {
    const int flags[4] = {wxALL | wxALIGN_CENTER, wxALL | wxALIGN_CENTER_VERTICAL,
                          wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, wxLEFT | wxALIGN_CENTER_VERTICAL};
    const int borders[4] = {0, 3, 1, 4};
    wxGridSizer *grid = new wxGridSizer(3, 4, 0, 0);
    for (int i = 0; i < 11; ++i)
        grid->Add(cells[i], 1, flags[i % 4], borders[i % 4]);
    grid->Add(cells[11], 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    return grid;
}

// The row where received events show: "Last control event:" and its text, the event id's label and text.
inline wxSizer *EventRow(wxWindow *lastLabel, wxWindow *lastText, wxWindow *idLabel, wxWindow *idText) {
    wxFlexGridSizer *row = new wxFlexGridSizer(0, 6, 0, 0);
    row->Add(lastLabel, 1, wxALL | wxALIGN_CENTER, 5);
    row->Add(lastText, 1, wxALL | wxALIGN_CENTER, 5);
    row->Add(8, 34, 1, wxALL | wxALIGN_CENTER, 0);
    row->Add(idLabel, 1, wxALL | wxALIGN_CENTER, 0);
    row->Add(idText, 1, wxALL | wxALIGN_CENTER, 5);
    row->Add(6, 34, 1, wxALL | wxEXPAND, 0);
    return row;
}
