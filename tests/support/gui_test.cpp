/*
 * Drives the dialog's controls by window name as a user's actions would, and runs the toolkit's
 * queue for the tests. Click, Choose and Check find the control with Find, set its state first
 * where it has one, then send the command event the toolkit would, with the control's id and
 * itself as source, through the control's own handlers, so the dialog reacts before the call
 * returns. Main starts the toolkit, which the tests' windows need.
 */
#include "gui_test.h"

#include <chrono>
#include <cstdio>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/utils.h>

namespace gui_test {

void Click(wxWindow *top, const wxString &name) {
    wxButton *b = Find<wxButton>(top, name);
    if (!b) return;
    wxCommandEvent ev(wxEVT_BUTTON, b->GetId());
    ev.SetEventObject(b);
    b->ProcessWindowEvent(ev);
}

void Choose(wxWindow *top, const wxString &name, int item) {
    wxChoice *c = Find<wxChoice>(top, name);
    if (!c) return;
    c->SetSelection(item);
    wxCommandEvent ev(wxEVT_CHOICE, c->GetId());
    ev.SetEventObject(c);
    ev.SetInt(item);
    ev.SetString(c->GetString(item));
    c->ProcessWindowEvent(ev);
}

void Check(wxWindow *top, const wxString &name, bool on) {
    wxCheckBox *c = Find<wxCheckBox>(top, name);
    if (!c) return;
    c->SetValue(on);
    wxCommandEvent ev(wxEVT_CHECKBOX, c->GetId());
    ev.SetEventObject(c);
    ev.SetInt(on);
    c->ProcessWindowEvent(ev);
}

void Settle() {
    for (int i = 0; i < 5; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

bool SettleUntil(const std::function<bool()> &done, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        wxYield();
        if (done()) return true;
        // done() is tried after each yield and before the deadline, so with timeoutMs 0 the queue
        // still runs once and a condition met there counts.
        if (std::chrono::steady_clock::now() > end) return false;
        wxMilliSleep(2);
    }
}

int Main(int argc, char **argv, wxApp *app) {
    ::testing::InitGoogleTest(&argc, argv);
    wxSetAssertHandler(
        [](const wxString &file, int line, const wxString &, const wxString &cond, const wxString &msg) {
            ADD_FAILURE() << file << ":" << line << ": " << cond << " " << msg;
        });
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "the toolkit did not start (no X display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

} // namespace gui_test
