// The helper program's run from start to end: the application object shows the dialog modally, and a
// normal close (the close box, "Quit") ends the program with status 0 and no window left.
#include "app.h"
#include "dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include <wx/button.h>
#include <wx/init.h>
#include <wx/toplevel.h>

namespace {

// The real application, with one step added once the dialog is up: what the user does to close it.
class ClosingApp : public keltoApp {
  public:
    explicit ClosingApp(std::function<void(keltoDialog *)> close) : close_(std::move(close)) {}
    bool OnInit() override {
        CallAfter([this] {
            shown = DialogInstance && DialogInstance->IsShown() && DialogInstance->IsModal();
            close_(DialogInstance);
        });
        return keltoApp::OnInit();
    }
    static bool shown;

  private:
    std::function<void(keltoDialog *)> close_;
};
bool ClosingApp::shown = false;

int RunProgram(std::function<void(keltoDialog *)> close) {
    ClosingApp::shown = false;
    wxApp::SetInstance(new ClosingApp(std::move(close)));
    int argc = 1;
    char name[] = "TarvikConfigHelper";
    char *argv[] = {name, nullptr};
    return wxEntry(argc, argv);
}

// Each case starts the toolkit once: ctest runs them one per process (--gtest_filter).
TEST(HelperApp, CloseBoxEndsTheProgramWithSuccess) {
    // The toolkit turns a click on the close box into Close() on the window.
    EXPECT_EQ(RunProgram([](keltoDialog *d) { d->Close(); }), 0);
    EXPECT_TRUE(ClosingApp::shown);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 0u);
    EXPECT_EQ(DialogInstance, nullptr);
}

TEST(HelperApp, QuitEndsTheProgramWithSuccess) {
    EXPECT_EQ(RunProgram([](keltoDialog *d) {
                  wxWindow *quit = wxWindow::FindWindowByName("ID_BUTTON3", d);
                  wxCommandEvent ev(wxEVT_BUTTON, quit->GetId());
                  ev.SetEventObject(quit);
                  quit->ProcessWindowEvent(ev);
              }),
              0);
    EXPECT_TRUE(ClosingApp::shown);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 0u);
}

} // namespace
