// The helper's real dialog for a test, built under an X server (Xvfb in the test run): controls are found
// by their window names and driven by the events a user's clicks, selections and check boxes send. The
// test program's main (helper_dialog_main.cpp) starts the toolkit once for all tests.
#pragma once

#include "dialog.h"
#include "choices.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

class HelperDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog = new keltoDialog(nullptr, wxID_ANY);
        dialog->Show();
        Settle();
    }
    void TearDown() override {
        dialog->Destroy();
        Settle();
    }

    // Lets the toolkit draw and deliver what is queued.
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            wxYield();
            wxMilliSleep(5);
        }
    }

    template <class T> T *Find(const char *name) {
        wxWindow *w = wxWindow::FindWindowByName(name, dialog);
        EXPECT_NE(w, nullptr) << name;
        T *typed = dynamic_cast<T *>(w);
        EXPECT_NE(typed, nullptr) << name << " is not of the expected kind";
        return typed;
    }
    wxTextCtrl *Text(const char *name) { return Find<wxTextCtrl>(name); }
    wxString Value(const char *name) { return Text(name)->GetValue(); }
    bool Enabled(const char *name) { return Find<wxWindow>(name)->IsEnabled(); }

    // A press of a button as the toolkit reports it.
    void Click(const char *name) {
        wxButton *b = Find<wxButton>(name);
        wxCommandEvent ev(wxEVT_BUTTON, b->GetId());
        ev.SetEventObject(b);
        b->ProcessWindowEvent(ev);
    }
    // A press of the left mouse button on the control, through the X server as a user's (XTest).
    void MouseClick(wxWindow *w) {
        wxUIActionSimulator sim;
        sim.MouseMove(w->GetScreenRect().GetPosition() + w->GetSize() / 2);
        Settle();
        sim.MouseClick();
        Settle();
    }
    void Choose(const char *name, int item) {
        wxChoice *c = Find<wxChoice>(name);
        c->SetSelection(item);
        wxCommandEvent ev(wxEVT_CHOICE, c->GetId());
        ev.SetEventObject(c);
        ev.SetInt(item);
        ev.SetString(c->GetString(item));
        c->ProcessWindowEvent(ev);
    }
    // A choice's item by its name.
    template <class Item, std::enable_if_t<std::is_enum<Item>::value, int> = 0>
    void Choose(const char *name, Item item) {
        Choose(name, ChoiceIndex(item));
    }
    void Check(const char *name, bool on) {
        wxCheckBox *c = Find<wxCheckBox>(name);
        c->SetValue(on);
        wxCommandEvent ev(wxEVT_CHECKBOX, c->GetId());
        ev.SetEventObject(c);
        ev.SetInt(on);
        c->ProcessWindowEvent(ev);
    }
    void Type(const char *name, const char *text) { Text(name)->SetValue(wxString::FromUTF8(text)); }
    void ShowPage(int page) {
        dialog->Notebook1->SetSelection(page);
        Settle();
    }

    // Bit n of the mask calculator, found by its box's window name.
    wxCheckBox *Bit(int n) { return Find<wxCheckBox>(wxString::Format("ID_CHECKBOX%d", 36 - n).c_str()); }
    uint32_t Bits() {
        uint32_t v = 0;
        for (int n = 0; n < 32; ++n)
            if (Bit(n)->GetValue()) v |= 1u << n;
        return v;
    }

    keltoDialog *dialog = nullptr;
};

// One start of the program: the settings store lives in a scratch directory, never in the user's home,
// and the dialog's globals begin at zero. The dialog goes at the end, with its reader threads, before
// the next test makes its own.
class HelperProgramTest : public HelperDialogTest {
  protected:
    void SetUp() override {
        oldHome = getenv("HOME") ? getenv("HOME") : "";
        setenv("HOME", dir.path().c_str(), 1);
        PollCountdown = PollTick = SelectedPage = SerialFrameLen = UdpFrameLen = 0;
        HelperDialogTest::SetUp();
    }
    void TearDown() override {
        delete dialog;
        dialog = nullptr;
        setenv("HOME", oldHome.c_str(), 1);
    }

    test_support::scratch_dir dir;
    std::string oldHome;
};
