#include "app.h"
#include "debug_console.h"
#include "dialog.h"

#include <clocale>

#include <wx/image.h>

bool keltoApp::OnInit() {
    // Port names and test data go to a board in the C library's multibyte encoding: the user's, on
    // every platform (only the character type follows the user; numbers keep the "C" rules).
    setlocale(LC_CTYPE, "");
    // The console lines are visible only while "Console ON/OFF" has the debug console open.
    DebugConsoleStart();
    wxInitAllImageHandlers();
    {
        keltoDialog dialog(nullptr, wxID_ANY);
        SetTopWindow(&dialog);
        dialog.ShowModal();
    }
    // The dialog has run and closed: go on to OnRun, which reports that as success. Returning false
    // here would make the toolkit end the program with a failure status.
    return true;
}

// Nothing is left to run once the dialog has closed: no event loop of our own, exit status 0. A
// failure to start the toolkit (no display) still ends the program with the toolkit's failure status.
int keltoApp::OnRun() {
    return 0;
}
