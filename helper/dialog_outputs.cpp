// The two output grid pages, "AlphNum Indic" and "Discrete Indic": mirrors of the display test frames.
#include "dialog.h"
#include "dialog_controls.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace {

struct GridPage {
    long panelId;
    const char *panelName;
    long gridId;
    const char *gridName;
    wxSize gridSize;
    int rows, cols;
    int rowLabelStep; // row r is labelled r * step
    wxSize spacer;
    long buttonId;
    const char *buttonName;
    int buttonColumnFlag; // how the button column sits in its cell
};

// Builds one grid page: the grid, and right of it a column with a spacer above "Clear outputs".
wxPanel *BuildGridPage(wxNotebook *book, const GridPage &g, wxGrid *&grid, wxButton *&button) {
    wxPanel *panel =
        new wxPanel(book, g.panelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, g.panelName);
    wxFlexGridSizer *page = new wxFlexGridSizer(0, 3, 0, 0);
    grid = new wxGrid(panel, g.gridId, wxDefaultPosition, g.gridSize, 0, g.gridName);
    grid->CreateGrid(g.rows, g.cols, wxGrid::wxGridSelectCells);
    grid->EnableEditing(true);
    grid->EnableGridLines(true);
    for (int c = 0; c < g.cols; ++c)
        grid->SetColLabelValue(c, wxString::Format("%d", c));
    for (int r = 0; r < g.rows; ++r)
        grid->SetRowLabelValue(r, wxString::Format("%d", r * g.rowLabelStep));
    grid->SetDefaultCellFont(grid->GetFont());
    grid->SetDefaultCellTextColour(grid->GetForegroundColour());
    grid->AutoSizeColumns(true);
    page->Add(grid, 1, wxALL | wxALIGN_CENTER, 5);

    wxFlexGridSizer *side = new wxFlexGridSizer(5, 1, 0, 0);
    side->Add(g.spacer.x, g.spacer.y, 1, wxALL | wxALIGN_CENTER, 5);
    button = NewButton(panel, g.buttonId, g.buttonName, _("Clear outputs"));
    button->SetFocus();
    side->Add(button, 1, wxALL | wxALIGN_CENTER, 5);
    page->Add(side, 1, wxALL | g.buttonColumnFlag, 5);

    panel->SetSizer(page);
    page->Fit(panel);
    page->SetSizeHints(panel);
    return panel;
}

} // namespace

wxPanel *keltoDialog::BuildAlphNumPage(wxNotebook *book) {
    const GridPage g{ID_PANEL4, "ID_PANEL4", ID_GRID1,        "ID_GRID1", wxSize(268, 408), 16,
                     8,         1,           wxSize(20, 244), ID_BUTTON7, "ID_BUTTON7",     wxEXPAND};
    Panel4 = BuildGridPage(book, g, GridAlphNum, ButtonAlphNumClear);
    return Panel4;
}

wxPanel *keltoDialog::BuildDiscreteIndicPage(wxNotebook *book) {
    const GridPage g{ID_PANEL5, "ID_PANEL5", ID_GRID2,        "ID_GRID2",  wxSize(260, 363), 7,
                     10,        10,          wxSize(20, 246), ID_BUTTON11, "ID_BUTTON11",    wxALIGN_CENTER};
    Panel5 = BuildGridPage(book, g, GridDiscrete, ButtonDiscreteClear);
    return Panel5;
}

// The poll timer and "Clear outputs" drive these pages; they come with the serial port.
void keltoDialog::OnClearOutputsClick(wxCommandEvent &) {}
void keltoDialog::OnTimerPollTrigger(wxTimerEvent &) {}
