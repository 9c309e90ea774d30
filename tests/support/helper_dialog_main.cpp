// The main of the tests that build the helper's real dialog: the toolkit starts once, without the
// helper's own application object, and every test builds a dialog of its own.
#include <gtest/gtest.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

namespace {

class TestApp : public wxApp {
  public:
    // As the helper's own application object: the screenshot checks read back PNG files.
    bool OnInit() override {
        wxInitAllImageHandlers();
        return true;
    }
};

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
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
