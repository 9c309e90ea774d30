#include "app.h"
#include "dialog.h"

#include <wx/image.h>

bool keltoApp::OnInit() {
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
