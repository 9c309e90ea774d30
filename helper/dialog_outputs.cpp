// The two output grid pages, "AlphNum Indic" and "Discrete Indic": mirrors of the display test frames.
#include "dialog.h"
#include "dialog_controls.h"

#include "numbers.h"

#include <optional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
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

// The grids show what the next frames carry, not what the user types into them; the next frame tick
// that mirrors a grid writes every cell again.
void keltoDialog::OnClearOutputsClick(wxCommandEvent &) {
    ClearTestPayloads(SevenSegFrame, LedFrame);
}

void keltoDialog::OnTimerPollTrigger(wxTimerEvent &) {
    PollAction action = PollStep(PollCountdown, PollTick, SelectedPage);
    if (!action.active) return;
    PlaceTestData(CurrentTestData(), SevenSegFrame, LedFrame);

    const bool quiet = CheckBoxInputsOnly->IsChecked();
    int writes = 0, failed = 0;
    auto send = [&](const char *bytes, int length, const ConsoleLine &line) {
        writes++;
        if (serial.Write(bytes, length) == -1) failed++;
        if (!quiet) PrintConsoleLine(line);
    };
    if (action.sevenSeg) {
        int length = PrepareSevenSegFrame(SevenSegFrame);
        send(SevenSegFrame, length, TestFrameLine(SevenSegFrame));
        MirrorAlphNumGrid();
    }
    if (action.led) {
        int length = PrepareLedFrame(LedFrame);
        MirrorDiscreteGrid();
        send(LedFrame, length, TestFrameLine(LedFrame));
    }
    if (action.detect) send(DetectRequest, DetectRequestSize, DetectLine());
    if (std::optional<LinkStatus> status = PollWatchdog(writes, failed, ticksSinceFrame)) SetStatus(*status);
}

// The fields of page "Indication" that say what test data goes where: a number that is none counts as 0.
TestData keltoDialog::CurrentTestData() const {
    TestData test;
    test.indicType = Selected<IndicationType>(ChoiceIndicType);
    struct {
        wxTextCtrl *field;
        int32_t &value;
    } numbers[] = {{TextCtrlIndicDevice, test.device},
                   {TextCtrlIndicPosition, test.position},
                   {TextCtrlIndicLength, test.length}};
    for (auto &n : numbers)
        if (!ReadLong32(Utf8(n.field->GetValue()), n.value)) n.value = 0;
    test.data = LocaleBytes(TextCtrlIndicTestData->GetValue());
    return test;
}

// Each cell is written on every frame tick, changed or not; one batch keeps that to one repaint.
void keltoDialog::MirrorAlphNumGrid() {
    GridAlphNum->BeginBatch();
    for (int row = 0; row < AlphNumRows; row++)
        for (int col = 0; col < AlphNumCols; col++)
            GridAlphNum->SetCellValue(row, col,
                                      FromLocaleBytes(std::string(1, AlphNumCell(SevenSegFrame, row, col))));
    GridAlphNum->EndBatch();
}

void keltoDialog::MirrorDiscreteGrid() {
    GridDiscrete->BeginBatch();
    for (int row = 0; row < DiscreteRows; row++)
        for (int col = 0; col < DiscreteCols; col++)
            if (char cell = DiscreteCell(LedFrame, row, col))
                GridDiscrete->SetCellValue(row, col, wxString(cell));
    GridDiscrete->EndBatch();
}
