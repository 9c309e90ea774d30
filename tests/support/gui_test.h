// Helpers for tests of the helper's real dialog under an X server (Xvfb in the test run): controls
// found by their window names, driven by the events a user's clicks and selections send, the toolkit's
// queue run until something has happened, and a main that starts the toolkit for the tests.
#pragma once

#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/window.h>

namespace gui_test {

// The window of that name below top, of kind T; a failed expectation (and nullptr) when there is none.
template <class T> T *Find(wxWindow *top, const wxString &name) {
    wxWindow *w = wxWindow::FindWindowByName(name, top);
    EXPECT_NE(w, nullptr) << name;
    T *typed = dynamic_cast<T *>(w);
    EXPECT_NE(typed, nullptr) << name << " is not of the expected kind";
    return typed;
}

// A press of a button, a choice's selection, a check box's change, as the toolkit reports them.
void Click(wxWindow *top, const wxString &name);
void Choose(wxWindow *top, const wxString &name, int item);
void Check(wxWindow *top, const wxString &name, bool on);

// Lets the toolkit draw and deliver what is queued (what other threads posted too).
void Settle();
// Settles until done() holds or timeoutMs have passed; whether it holds.
bool SettleUntil(const std::function<bool()> &done, int timeoutMs = 3000);

// The whole test program: starts the toolkit with app, runs the tests, ends the toolkit. A toolkit
// assertion fails the running test instead of asking.
int Main(int argc, char **argv, wxApp *app);

} // namespace gui_test
