// The program's entry: wxWidgets creates the keltoApp and runs it.
#include "app.h"

wxIMPLEMENT_APP(keltoApp);
