// Makers for the dialog's controls. Every control's window name is its ID's text, so tests and tools
// find it by that name: IDN(ID_BUTTON1) gives both.
#pragma once

#include "choices.h"

#include <cstddef>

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

// The width a single-line field needs to show `text` whole in `font`: the text's extent with the padding
// and frame that the toolkit puts around it.
inline int TextFieldWidth(wxTextCtrl *field, const wxString &text, const wxFont &font) {
    int width = 0;
    field->GetTextExtent(text, &width, nullptr, nullptr, nullptr, &font);
    return field->GetSizeFromTextSize(width).x;
}

// The widest value each kind of number field holds, as the hub reads it and the boards' frames carry it.
// "D" stands for the widest hexadecimal digit.
namespace Widest {
const char Id[] = "255";               // a board's id or a UDP source: two hex digits
const char EventId[] = "65535";        // a UDP frame's four hex digits (a serial frame's three: 4095)
const char Frame[] = "{DDDDDDDDDDD}";  // a UDP frame: source, kind, four-digit id and four-digit value
const char Offset[] = "DDDD";          // the simulator's offsets are 16-bit
const char Value[] = "-32768";         // 16-bit signed: values for offsets, devices, the simulator, displays
const char Mask[] = "4294967295";      // 32 bits
const char Scale[] = "-1.234567e+000"; // a factor or zero offset as the calculators write it
const char ControlNumber[] = "999999"; // the simulator's controls start at 65536, add-ons' above
const char Place[] = "127";            // an output's unit, position or length: 128 7-segment positions
const char TestData[] = "88888888";    // what one 7-segment unit shows
const char Index[] = "999";            // an element of a dataref array
const char UdpPort[] = "65535";
} // namespace Widest

// What a number field must show whole, kept with the field: its widest value and the font it shows in.
// The dialog's sizing walk (keltoDialog::FitControls) widens the field to it.
struct NumberWidth : wxClientData {
    NumberWidth(const wxString &widest, const wxFont &font) : widest(widest), font(font) {}
    wxString widest;
    wxFont font;
};

// A field for a number, to be wide enough for the widest value of its kind in its own font, or in
// `shownIn` where it shows in another one.
inline wxTextCtrl *NewNumber(wxWindow *parent, long id, const wxString &name, const wxSize &size,
                             const char *widest, const wxString &value = wxEmptyString, long style = 0,
                             const wxFont &shownIn = wxNullFont) {
    wxTextCtrl *field = NewText(parent, id, name, size, value, style);
    field->SetClientObject(new NumberWidth(widest, shownIn.IsOk() ? shownIn : field->GetFont()));
    return field;
}

inline wxButton *NewButton(wxWindow *parent, long id, const wxString &name, const wxString &label,
                           const wxSize &size = wxDefaultSize) {
    return new wxButton(parent, id, label, wxDefaultPosition, size, 0, wxDefaultValidator, name);
}

// A choice of the items of an enum of choices.h, one text per item in the enum's order.
template <class Item, size_t N>
wxChoice *NewChoice(wxWindow *parent, long id, const wxString &name, const wxSize &size,
                    const wxString (&items)[N], Item selection) {
    static_assert(N == ChoiceCount<Item>(), "one text per item");
    wxChoice *choice =
        new wxChoice(parent, id, wxDefaultPosition, size, (int)N, items, 0, wxDefaultValidator, name);
    choice->SetSelection(ChoiceIndex(selection));
    return choice;
}

// The item a choice or radio box has selected, and the selection of an item.
template <class Item> Item Selected(const wxItemContainerImmutable *control) {
    return ChoiceItem<Item>(control->GetSelection());
}
template <class Item> void Select(wxItemContainerImmutable *control, Item item) {
    control->SetSelection(ChoiceIndex(item));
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

// A field with its label to its right, as one line of a column. The label is created before its field
// all the same: a screen reader names a field by the static text created just before it. Labels take no
// focus, so the tab order stays that of the fields.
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
