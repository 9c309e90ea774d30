// A dialog with a notebook and a grid, built against the wxWidgets that tools/build-wx-mingw makes:
// proof that the Windows build of wxWidgets links into a static GUI program and starts. With
// --selftest it closes itself once its event loop runs and exits with 0; without, it stays open.
#include <wx/wx.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/config.h>

namespace {

class smoke_dialog : public wxDialog {
public:
    explicit smoke_dialog(bool selftest)
        : wxDialog(nullptr, wxID_ANY, "wx smoke test", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX),
          timer_(this) {
        auto *book = new wxNotebook(this, wxID_ANY);

        auto *grid_page = new wxPanel(book);
        auto *grid = new wxGrid(grid_page, wxID_ANY);
        grid->CreateGrid(4, 3);
        grid->SetCellValue(0, 0, "1.5");
        auto *grid_sizer = new wxBoxSizer(wxVERTICAL);
        grid_sizer->Add(grid, 1, wxEXPAND | wxALL, 5);
        grid_page->SetSizer(grid_sizer);
        book->AddPage(grid_page, "Grid");

        auto *controls_page = new wxPanel(book);
        auto *controls = new wxBoxSizer(wxVERTICAL);
        controls->Add(new wxCheckBox(controls_page, wxID_ANY, "Check"), 0, wxALL, 5);
        controls->Add(new wxChoice(controls_page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxArrayString(1, "Choice")), 0, wxALL, 5);
        controls->Add(new wxTextCtrl(controls_page, wxID_ANY, "text"), 0, wxALL, 5);
        controls_page->SetSizer(controls);
        book->AddPage(controls_page, "Controls");

        auto *top = new wxBoxSizer(wxVERTICAL);
        top->Add(book, 1, wxEXPAND | wxALL, 5);
        top->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALIGN_RIGHT | wxALL, 5);
        SetSizerAndFit(top);

        if (selftest) {
            Bind(wxEVT_TIMER, [this](wxTimerEvent &) { EndModal(wxID_OK); });
            timer_.StartOnce(200);
        }
    }

private:
    wxTimer timer_;
};

class smoke_app : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        return true;
    }
    // The work happens here, not in OnInit: a false OnInit always ends the process with 255.
    int OnRun() override {
        bool selftest = argc > 1 && argv[1] == "--selftest";
        // Read only: links the registry-backed wxConfig without leaving anything behind.
        wxConfig config("TarvikWxSmoke");
        long shown = config.ReadLong("shown", 0);
        smoke_dialog dialog(selftest);
        return dialog.ShowModal() == wxID_OK && shown >= 0 ? 0 : 1;
    }
};

} // namespace

wxIMPLEMENT_APP(smoke_app);
