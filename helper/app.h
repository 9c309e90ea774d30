// keltoApp: the helper's application object. The program is one modal dialog; it ends when the dialog
// closes.
#pragma once

#include <wx/app.h>

class keltoApp : public wxApp {
  public:
    bool OnInit() override;
    int OnRun() override;
};

wxDECLARE_APP(keltoApp);
