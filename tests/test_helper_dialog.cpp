// The helper's real dialog, built under an X server (Xvfb in the test run): controls are found by their
// window names and driven by the events a user's clicks and selections send.
#include "dialog.h"
#include "helper_dialog_test.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <clocale>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

// Walks depth first and appends each child before that child's own children, so the vector ends
// with every descendant of w but never w itself; the controls sit inside notebook pages and
// panels, which is why a single level would not reach them.
void CollectWindows(wxWindow *w, std::vector<wxWindow *> &out) {
    for (wxWindow *child : w->GetChildren()) {
        out.push_back(child);
        CollectWindows(child, out);
    }
}

// Takes a picture of each page as a user sees it into TARVIK_SCREENSHOT_DIR, as
// <prefix><page>-<label>.png; each must show its page.
void ScreenshotPages(keltoDialog *dialog, const char *prefix, void (*settle)()) {
    // The dialog is put in the screen's corner and raised above other windows before any picture
    // is taken, so each picture shows the dialog rather than whatever else is on screen.
    dialog->Move(0, 0);
    dialog->Raise();
    std::vector<wxString> files;
    // Pages are shown one after another by selection, and each one gets its own picture.
    for (size_t page = 0; page < dialog->Notebook1->GetPageCount(); ++page) {
        dialog->Notebook1->SetSelection(page);
        // GTK draws on its frame clock: give it a few frames.
        for (int i = 0; i < 20; ++i)
            settle();
        // The tab text becomes part of the file name: with prefix "page", page 3 labelled "AlphNum
        // Indic" gives ".../page3-AlphNum Indic.png", and the blank then turns into "_".
        const wxString label = dialog->Notebook1->GetPageText(page);
        wxString file = wxString::Format("%s/%s%zu-%s.png", TARVIK_SCREENSHOT_DIR, prefix, page, label);
        file.Replace(" ", "_");
        // An ASSERT inside a void helper returns from the helper alone, so a failed picture skips
        // the remaining pages and the distinctness check below.
        ASSERT_TRUE(TakeScreenshot(dialog, file));
        files.push_back(file);
    }
    // Checked once over the whole set, after every page has its file, so that two pages drawn
    // alike are caught.
    EXPECT_TRUE(PicturesShowDistinctPages(files));
}

// ---- Start-up ----

TEST_F(HelperDialogTest, OpensWithTitleStatusAndFirstPage) {
    // The version shown in the title is part of what is checked, so changing it means changing
    // this expectation too.
    EXPECT_EQ(dialog->GetTitle(), "TARVIK Config Helper 0.3.0");
    wxStaticText *status = Find<wxStaticText>("ID_STATICTEXT2");
    EXPECT_EQ(status->GetLabel(), "Disconnected");
    EXPECT_EQ(status->GetForegroundColour(), wxColour(128, 128, 0));
    EXPECT_EQ(dialog->Notebook1->GetSelection(), 0);
    EXPECT_EQ(dialog->Notebook1->GetPageText(0), "DiscrCtrls");
    // SelectedPage follows the notebook's selection, and DialogInstance is the global through
    // which the reader callbacks reach this same dialog.
    EXPECT_EQ(SelectedPage, 0);
    EXPECT_EQ(DialogInstance, dialog);
    EXPECT_EQ(Value("ID_TEXTCTRL2"), "Some comment (remove all to omit comments)");
    EXPECT_EQ(Value("ID_TEXTCTRL7"), "");
    EXPECT_EQ(Value("ID_TEXTCTRL47"), "50000");
    EXPECT_EQ(Value("ID_TEXTCTRL63"), "0");
    // Controls that only make sense with a connection open start disabled.
    EXPECT_FALSE(Enabled("ID_COMBOBOX2"));
    EXPECT_FALSE(Enabled("ID_BUTTON8"));   // Reset (Arduino)
    EXPECT_FALSE(Enabled("ID_BUTTON2"));   // Close
    EXPECT_FALSE(Enabled("ID_CHECKBOX2")); // Inputs only
    EXPECT_FALSE(Enabled("ID_BUTTON10"));  // Add axis section
}

// The panel names do not follow the page order (NumCtrls is ID_PANEL6 at index 1), so both the tab
// text and the panel are checked at each index.
TEST_F(HelperDialogTest, NotebookPagesInOrder) {
    const char *labels[] = {"DiscrCtrls",    "NumCtrls",       "Indication",
                            "AlphNum Indic", "Discrete Indic", "Axes"};
    const char *panels[] = {"ID_PANEL1", "ID_PANEL6", "ID_PANEL2", "ID_PANEL4", "ID_PANEL5", "ID_PANEL3"};
    ASSERT_EQ(dialog->Notebook1->GetPageCount(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(dialog->Notebook1->GetPageText(i), labels[i]);
        EXPECT_EQ(dialog->Notebook1->GetPage(i)->GetName(), panels[i]);
    }
}

// Labels as the user reads them, blanks included.
TEST_F(HelperDialogTest, LabelsKeepTheirBlanks) {
    // Each label is compared exactly, so leading blanks and the blank before a line break
    // ("Calculate \n" against "Calculate\n") both count.
    const struct {
        const char *name, *label;
    } cases[] = {
        {"ID_STATICTEXT27", "    Offset"},
        {"ID_STATICTEXT71", "    Offset"},
        {"ID_STATICTEXT16", "    Offset"},
        {"ID_STATICTEXT75", "    factor"},
        {"ID_STATICTEXT76", "    zero offset"},
        {"ID_STATICTEXT35", " 0:"},
        {"ID_STATICTEXT43", "9:"},
        {"ID_STATICTEXT69",
         "*   means 8-symbols unit e.g. MAX7219\n** 1. Symbol position for alphanumeric indication "
         "unit.\n     2. Absolute position for discrete indicators"},
        {"ID_BUTTON25", "Calculate\nfactor and zero offset"},
        {"ID_BUTTON24", "Calculate \nfactor and zero_offset"},
        {"ID_BUTTON6", "Add indication \nsection"},
    };
    // A failure names the control, because the comparison alone would not say which case it came
    // from.
    for (const auto &c : cases)
        EXPECT_EQ(Find<wxWindow>(c.name)->GetLabel(), c.label) << c.name;
    // The two items differ in blanks as well: two after "Loop" and one trailing after "ALT)".
    wxRadioBox *cycling = Find<wxRadioBox>("ID_RADIOBOX1");
    EXPECT_EQ(cycling->GetString(0), "Loop  (e.g. HDG, CRS)");
    EXPECT_EQ(cycling->GetString(1), "Limits (e.g. IAS, ALT) ");
}

// All sixteen axis fields start at "12345", and only axis 0 is drawn white on black and in bold;
// the other fifteen must have none of those three traits.
TEST_F(HelperDialogTest, AxisZeroHighlightedAtStart) {
    for (int n = 0; n < 16; ++n) {
        wxTextCtrl *field = AxisValueTextCtrls[n];
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetValue(), "12345");
        const bool chosen = n == 0;
        EXPECT_EQ(field->GetForegroundColour() == wxColour(255, 255, 255), chosen) << "axis " << n;
        EXPECT_EQ(field->GetBackgroundColour() == wxColour(0, 0, 0), chosen) << "axis " << n;
        EXPECT_EQ(field->GetFont().GetWeight() == wxFONTWEIGHT_BOLD, chosen) << "axis " << n;
    }
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE5")->GetSelection(), 0);
    // The array is not in name order: index 0 is ID_TEXTCTRL30 and index 15 is ID_TEXTCTRL41, with
    // ID_TEXTCTRL26 to 29 and 31 to 40 in between.
    EXPECT_EQ(AxisValueTextCtrls[0]->GetName(), "ID_TEXTCTRL30");
    EXPECT_EQ(AxisValueTextCtrls[15]->GetName(), "ID_TEXTCTRL41");
}

TEST_F(HelperDialogTest, OtherAxisChosenMovesTheHighlight) {
    // Choose sends the choice's selection event, so the handler runs just as it would for a user's
    // pick.
    Choose("ID_CHOICE5", 9);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(AxisValueTextCtrls[n]->GetBackgroundColour() == wxColour(0, 0, 0), n == 9) << "axis " << n;
    // Axis 0 loses the bold it started with; the data reference field stands in for the ordinary
    // font weight.
    EXPECT_EQ(AxisValueTextCtrls[0]->GetFont().GetWeight(), dialog->TextCtrlDataref->GetFont().GetWeight());
}

TEST_F(HelperDialogTest, TestPayloadsStartBlankAndZero) {
    // Each payload starts 4 characters into its frame: 128 blanks for the seven-segment frame and
    // 64 '0' for the LED frame.
    EXPECT_EQ(std::string(SevenSegFrame + 4, 128), std::string(128, ' '));
    EXPECT_EQ(std::string(LedFrame + 4, 64), std::string(64, '0'));
    // Both frames are NUL-terminated at 133 and 69, which is one place past the character that
    // follows each payload (132 and 68).
    EXPECT_EQ(SevenSegFrame[133], '\0');
    EXPECT_EQ(LedFrame[69], '\0');
}

// Every control named "ID_..." must have an id and a name of its own, because the tests and the
// handlers find controls by those.
TEST_F(HelperDialogTest, EveryControlHasItsOwnIdAndName) {
    std::vector<wxWindow *> all;
    CollectWindows(dialog, all);
    std::set<wxWindowID> ids;
    std::set<wxString> names;
    size_t controls = 0;
    for (wxWindow *w : all) {
        // Windows that the toolkit creates inside its own controls carry other names, so they are
        // left out of the count and the checks.
        if (!w->GetName().StartsWith("ID_")) continue; // the toolkit's own inner windows
        ++controls;
        EXPECT_TRUE(ids.insert(w->GetId()).second) << "shared id: " << w->GetName();
        EXPECT_TRUE(names.insert(w->GetName()).second) << "shared name: " << w->GetName();
    }
    // The count fails as soon as a control is added or removed, which keeps the uniqueness check
    // from quietly passing over too few controls.
    EXPECT_EQ(controls, 293u);
    // Timers carry ids as well; neither timer may share an id with any control, and the two timers
    // may not share one with each other.
    EXPECT_EQ(ids.count(keltoDialog::ID_TIMER1) + ids.count(keltoDialog::ID_TIMER2), 0u);
    EXPECT_NE(keltoDialog::ID_TIMER1, keltoDialog::ID_TIMER2);
}

// The poll timer runs from the start at 20 ms, while the reset timer only runs once something
// starts it.
TEST_F(HelperDialogTest, PollTimerRunsAndResetTimerWaits) {
    EXPECT_TRUE(dialog->TimerPoll.IsRunning());
    EXPECT_EQ(dialog->TimerPoll.GetInterval(), 20);
    EXPECT_EQ(dialog->TimerPoll.GetId(), keltoDialog::ID_TIMER1);
    EXPECT_FALSE(dialog->TimerReset.IsRunning());
    EXPECT_EQ(dialog->TimerReset.GetId(), keltoDialog::ID_TIMER2);
}

// ---- DiscrCtrls ----

struct DiscrCase {
    // Each flag tells whether the named field is enabled for that control type, in the order of
    // the checks below.
    ControlType type;
    bool value0, value1, mask, min, max, increment, cycling;
};

// Values are typed before the loop and checked after it, so switching types enables and disables
// fields without clearing what they hold.
TEST_F(HelperDialogTest, DiscrFieldsFollowControlType) {
    const DiscrCase cases[] = {
        {ControlType::Spdt, true, true, true, false, false, false, false}, // also the start state
        {ControlType::CyclicSpst, false, false, false, true, true, true, true},
        {ControlType::Spst, false, true, true, false, false, false, false},
        {ControlType::Encoder, false, false, false, true, true, true, true},
        {ControlType::Empty, false, false, false, false, false, false, false}};
    Type("ID_TEXTCTRL9", "7");
    Type("ID_TEXTCTRL4", "99");
    for (const DiscrCase &c : cases) {
        Choose("ID_CHOICE2", c.type);
        // SCOPED_TRACE tags each failure with the choice index of the type that caused it.
        SCOPED_TRACE(ChoiceIndex(c.type));
        EXPECT_EQ(Enabled("ID_TEXTCTRL9"), c.value0);
        EXPECT_EQ(Enabled("ID_TEXTCTRL8"), c.value1);
        EXPECT_EQ(Enabled("ID_TEXTCTRL6"), c.mask);
        EXPECT_EQ(Enabled("ID_TEXTCTRL3"), c.min);
        EXPECT_EQ(Enabled("ID_TEXTCTRL4"), c.max);
        EXPECT_EQ(Enabled("ID_TEXTCTRL5"), c.increment);
        EXPECT_EQ(Enabled("ID_RADIOBOX1"), c.cycling);
        // "<Ctrls" stays usable whatever the type, including Empty.
        EXPECT_TRUE(Enabled("ID_BUTTON31")); // "<Ctrls" with every type
    }
    EXPECT_EQ(Value("ID_TEXTCTRL9"), "7");
    EXPECT_EQ(Value("ID_TEXTCTRL4"), "99");
}

// The page opens with the same enable pattern as the Spdt row above.
TEST_F(HelperDialogTest, DiscrPageOpensWithSpdtFields) {
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE2")->GetStringSelection(), "SPDT Switch / Button");
    EXPECT_TRUE(Enabled("ID_TEXTCTRL9"));
    EXPECT_TRUE(Enabled("ID_TEXTCTRL8"));
    EXPECT_TRUE(Enabled("ID_TEXTCTRL6"));
    EXPECT_FALSE(Enabled("ID_TEXTCTRL3"));
    EXPECT_FALSE(Enabled("ID_RADIOBOX1"));
}

// "Cycling options" is one column: narrower than its two items side by side, as tall as its title and
// two lines.
TEST_F(HelperDialogTest, CyclingOptionsStandOneBelowTheOther) {
    // Two items side by side would need at least the sum of their text widths; a box narrower than
    // that cannot hold them in one row.
    wxRadioBox *cycling = Find<wxRadioBox>("ID_RADIOBOX1");
    const int sideBySide =
        cycling->GetTextExtent(cycling->GetString(0)).x + cycling->GetTextExtent(cycling->GetString(1)).x;
    EXPECT_LT(cycling->GetSize().x, sideBySide);
    // More than three text lines tall covers the box's title plus its two items stacked.
    EXPECT_GT(cycling->GetSize().y, 3 * cycling->GetTextExtent(cycling->GetString(0)).y);
}

// Encoder is chosen first, which is a type whose row enables the cycling box.
TEST_F(HelperDialogTest, AnyDataChoiceResetsCyclingToLoop) {
    // The data choices of all three pages; the size choices of NumCtrls and Indication have no handler.
    const char *bound[] = {"ID_CHOICE1",  "ID_CHOICE8", "ID_CHOICE11", "ID_CHOICE9",
                           "ID_CHOICE12", "ID_CHOICE3", "ID_CHOICE13"};
    wxRadioBox *cycling = Find<wxRadioBox>("ID_RADIOBOX1");
    Choose("ID_CHOICE2", ControlType::Encoder);
    // The second item of each, whatever it stands for.
    for (const char *name : bound) {
        // Before each pick the box is moved to its second item, so only the handler can bring it
        // back to "Loop".
        cycling->SetSelection(1);
        Choose(name, 1);
        EXPECT_EQ(cycling->GetSelection(), 0) << name;
    }
    // The two size choices, which have no handler, must leave the second item selected.
    for (const char *name : {"ID_CHOICE7", "ID_CHOICE10"}) {
        cycling->SetSelection(1);
        Choose(name, DataSize::Bytes4);
        EXPECT_EQ(cycling->GetSelection(), 1) << name;
    }
}

// The field values and choices are changed away from what the preset writes, so each result must
// come from the "<Ctrls" click.
TEST_F(HelperDialogTest, DiscrCtrlsPresetsControlOffset) {
    Choose("ID_CHOICE2", ControlType::Spst);
    Type("ID_TEXTCTRL6", "12");
    Choose("ID_CHOICE1", DataType::Float);
    Choose("ID_CHOICE11", Encoding::Bcd);
    Click("ID_BUTTON31");
    // The preset writes offset 3110, Integer, size 8 and Normal, empties the mask and disables it,
    // and moves the type choice to index 3, where the second value field is enabled.
    EXPECT_EQ(Value("ID_TEXTCTRL1"), "3110");
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE1")->GetStringSelection(), "Integer");
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE8")->GetStringSelection(), "8");
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE11")->GetStringSelection(), "Normal");
    EXPECT_EQ(Value("ID_TEXTCTRL6"), "");
    EXPECT_FALSE(Enabled("ID_TEXTCTRL6"));
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE2")->GetSelection(), 3);
    EXPECT_TRUE(Enabled("ID_TEXTCTRL8"));

    // "> Mask" writes into the disabled field.
    Click("ID_BUTTON27");
    // "> Mask" writes 4294967295 (2^32 - 1, all 32 bits) even into a disabled field.
    Click("ID_BUTTON29");
    EXPECT_EQ(Value("ID_TEXTCTRL6"), "4294967295");
    EXPECT_FALSE(Enabled("ID_TEXTCTRL6"));

    // After the mask is emptied, Spdt enables the field again and puts no text back into it.
    Type("ID_TEXTCTRL6", "");
    Choose("ID_CHOICE2", ControlType::Spdt);
    EXPECT_TRUE(Enabled("ID_TEXTCTRL6"));
    EXPECT_EQ(Value("ID_TEXTCTRL6"), "");
}

// ---- Mask calculator ----

TEST_F(HelperDialogTest, BitsToMaskText) {
    // All 32 boxes set give 2^32 - 1 = 4294967295; only bit 31 gives 2^31 = 2147483648.
    Click("ID_BUTTON27"); // All set
    Click("ID_BUTTON29"); // > Mask
    EXPECT_EQ(Value("ID_TEXTCTRL6"), "4294967295");
    Click("ID_BUTTON26"); // All clear
    Click("ID_BUTTON29");
    EXPECT_EQ(Value("ID_TEXTCTRL6"), "0");
    Check("ID_CHECKBOX5", true); // bit 31
    Click("ID_BUTTON29");
    EXPECT_EQ(Value("ID_TEXTCTRL6"), "2147483648");
}

// Only a plain decimal from 0 to 4294967295 is read, with leading blanks allowed; trailing blanks,
// letters, a sign, an empty field and anything above 32 bits all give 0.
TEST_F(HelperDialogTest, MaskTextToBits) {
    const struct {
        const char *text;
        uint32_t bits;
    } cases[] = {
        {"5", 5u},
        {"4294967295", 0xFFFFFFFFu},
        {"2147483648", 0x80000000u},
        {" 7", 7u}, // leading blanks are allowed
        {"", 0u},
        {"12a", 0u},
        {"5 ", 0u},
        {"4294967296", 0u}, // beyond 32 bits
        {"-1", 0u},         // not 4294967295
        {"18446744073709551615", 0u},
    };
    for (const auto &c : cases) {
        // Every box is set first, so a case that expects 0 shows that "< Mask" also clears boxes
        // and does not only set them.
        Click("ID_BUTTON27"); // every box set first, so that a 0 must clear them
        Type("ID_TEXTCTRL6", c.text);
        Click("ID_BUTTON30"); // < Mask
        EXPECT_EQ(Bits(), c.bits) << "\"" << c.text << "\"";
    }
}

// Inverting 5 (binary 101) gives ~5 = 0xFFFFFFFA, a second invert brings back 5, and inverting all
// clear gives all set.
TEST_F(HelperDialogTest, InvertTogglesEveryBit) {
    Type("ID_TEXTCTRL6", "5");
    Click("ID_BUTTON30");
    Click("ID_BUTTON28");
    EXPECT_EQ(Bits(), ~5u);
    Click("ID_BUTTON28");
    EXPECT_EQ(Bits(), 5u);
    Click("ID_BUTTON26");
    Click("ID_BUTTON28");
    EXPECT_EQ(Bits(), 0xFFFFFFFFu);
}

// Box n is labelled "n". The label names count down from ID_STATICTEXT108 for bit 0 to
// ID_STATICTEXT78 for bit 30, and bit 31 is the exception, ID_STATICTEXT19.
TEST_F(HelperDialogTest, MaskBitBoxesAreLabelledByBitNumber) {
    for (int n = 0; n < 32; ++n) {
        EXPECT_EQ(MaskBitCheckBoxes[n], Bit(n));
        const wxString label = n == 31 ? "ID_STATICTEXT19" : wxString::Format("ID_STATICTEXT%d", 108 - n);
        EXPECT_EQ(Find<wxStaticText>(label.c_str())->GetLabel(), wxString::Format("%d", n));
    }
}

// ---- NumCtrls ----

TEST_F(HelperDialogTest, NumCtrlsPresetAndPageChanges) {
    // Moving to the page disables ID_TEXTCTRL67 and its label, and "<Ctrls" on this page enables
    // them again without touching the values typed into them or into the factor fields.
    ShowPage(1);
    EXPECT_EQ(SelectedPage, 1);
    EXPECT_FALSE(Enabled("ID_TEXTCTRL67")); // reached through a page change
    EXPECT_FALSE(Enabled("ID_STATICTEXT114"));
    Type("ID_TEXTCTRL67", "66587");
    Type("ID_TEXTCTRL49", "2");
    Type("ID_TEXTCTRL66", "9");
    Choose("ID_CHOICE9", DataType::String);
    Click("ID_BUTTON32");
    EXPECT_EQ(Value("ID_TEXTCTRL17"), "3110");
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE9")->GetStringSelection(), "Integer");
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE7")->GetStringSelection(), "8");
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE12")->GetStringSelection(), "Normal");
    EXPECT_TRUE(Enabled("ID_TEXTCTRL67"));
    EXPECT_TRUE(Enabled("ID_STATICTEXT114"));
    EXPECT_EQ(Value("ID_TEXTCTRL67"), "66587");
    EXPECT_EQ(Value("ID_TEXTCTRL49"), "2");
    EXPECT_EQ(Value("ID_TEXTCTRL66"), "9");

    // A page change disables the field again, and a "<Ctrls" click made while another page is
    // shown does not enable it.
    ShowPage(2);
    EXPECT_EQ(SelectedPage, 2);
    EXPECT_FALSE(Enabled("ID_TEXTCTRL67"));
    Click("ID_BUTTON32");
    ShowPage(1);
    EXPECT_FALSE(Enabled("ID_TEXTCTRL67"));
    EXPECT_EQ(Value("ID_TEXTCTRL67"), "66587");
}

// The centre checkbox enables the centre field and its copy button; each copy button puts the text
// of ID_TEXTCTRL62 into its own field.
TEST_F(HelperDialogTest, NumCentreSwitchAndCopyButtons) {
    Check("ID_CHECKBOX4", true);
    EXPECT_TRUE(Enabled("ID_TEXTCTRL56"));
    EXPECT_TRUE(Enabled("ID_BUTTON19"));
    Type("ID_TEXTCTRL62", "-----");
    Click("ID_BUTTON18");
    Click("ID_BUTTON19");
    Click("ID_BUTTON20");
    EXPECT_EQ(Value("ID_TEXTCTRL50"), "-----");
    EXPECT_EQ(Value("ID_TEXTCTRL56"), "-----");
    EXPECT_EQ(Value("ID_TEXTCTRL58"), "-----");
    // Unchecking disables the centre field but keeps its text.
    Check("ID_CHECKBOX4", false);
    EXPECT_FALSE(Enabled("ID_TEXTCTRL56"));
    EXPECT_FALSE(Enabled("ID_BUTTON19"));
    EXPECT_EQ(Value("ID_TEXTCTRL56"), "-----");
    // An empty source is copied too and clears the target.
    Type("ID_TEXTCTRL62", "");
    Click("ID_BUTTON18");
    EXPECT_EQ(Value("ID_TEXTCTRL50"), "");
}

struct NumCalcCase {
    const char *deviceMax, *devCenter, *deviceMin, *simMax, *simMin;
    bool centre;
    const char *factor, *zeroOffset;
};

// With 0..1023 against -16383..16383 the factor is 32766 / 1023 ≈ 32.02933, and the expected zero
// offset 511 fits 16383 / 32.02933 ≈ 511.5 with the fraction dropped; a centre of 511.9 gives 511
// and -3.7 gives -3 the same way.
TEST_F(HelperDialogTest, NumCalibration) {
    // Rows that expect 1 and 0 cover a missing maximum, centre checked with no centre, and equal
    // device limits. "abc" and "12abc" read as 0, and a blank simulator minimum reads as 0 too,
    // giving 16383 / 1023 ≈ 16.01466.
    const NumCalcCase cases[] = {
        {"1023", "", "0", "16383", "-16383", false, "3.202933e+001", "5.110000e+002"},
        {"1023", "512", "0", "16383", "-16383", true, "3.202933e+001", "5.120000e+002"},
        {"1023", "511.9", "0", "16383", "-16383", true, "3.202933e+001", "5.110000e+002"},
        {"1023", "-3.7", "0", "16383", "-16383", true, "3.202933e+001", "-3.000000e+000"},
        {"", "", "0", "16383", "-16383", false, "1.000000e+000", "0.000000e+000"},
        {"1023", "", "0", "16383", "-16383", true, "1.000000e+000", "0.000000e+000"},
        {"500", "", "500", "16383", "-16383", false, "1.000000e+000", "0.000000e+000"},
        {"500", "7", "500", "16383", "-16383", true, "1.000000e+000", "0.000000e+000"},
        {"1023", "", "abc", "16383", "-16383", false, "3.202933e+001", "5.110000e+002"},
        {"1023", "", "12abc", "16383", "-16383", false, "3.202933e+001", "5.110000e+002"},
        {"1023", "", "0", "16383", " ", false, "1.601466e+001", "0.000000e+000"},
    };
    for (const NumCalcCase &c : cases) {
        Type("ID_TEXTCTRL50", c.deviceMax);
        Type("ID_TEXTCTRL56", c.devCenter);
        Type("ID_TEXTCTRL58", c.deviceMin);
        Type("ID_TEXTCTRL51", c.simMax);
        Type("ID_TEXTCTRL57", c.simMin);
        Check("ID_CHECKBOX4", c.centre);
        // "old" goes in first, so each case must overwrite both results.
        Type("ID_TEXTCTRL49", "old");
        Type("ID_TEXTCTRL66", "old");
        Click("ID_BUTTON25");
        SCOPED_TRACE(testing::Message() << c.deviceMax << " " << c.devCenter << " " << c.deviceMin << " "
                                        << c.simMax << " [" << c.simMin << "] " << c.centre);
        EXPECT_EQ(Value("ID_TEXTCTRL49"), c.factor);
        EXPECT_EQ(Value("ID_TEXTCTRL66"), c.zeroOffset);
    }
}

// ---- Indication ----

TEST_F(HelperDialogTest, IndicFieldsFollowIndicationType) {
    // The same seven fields are checked in three states; the lists give each field's enabled state
    // at start (the discrete pattern) and for Numeric.
    const char *fields[] = {"ID_TEXTCTRL14", "ID_TEXTCTRL15", "ID_TEXTCTRL16", "ID_TEXTCTRL18",
                            "ID_TEXTCTRL19", "ID_TEXTCTRL20", "ID_CHECKBOX1"};
    const bool discrete[] = {false, true, false, false, false, true, false};
    const bool numeric[] = {true, true, true, true, true, false, true};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Enabled(fields[i]), discrete[i]) << "at start: " << fields[i];
    EXPECT_EQ(Value("ID_TEXTCTRL12"), "0");
    Type("ID_TEXTCTRL14", "3");
    Type("ID_TEXTCTRL20", "255");
    Choose("ID_CHOICE4", IndicationType::Numeric);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Enabled(fields[i]), numeric[i]) << "numeric: " << fields[i];
    Choose("ID_CHOICE4", IndicationType::Discrete);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Enabled(fields[i]), discrete[i]) << "discrete: " << fields[i];
    // Values typed while the fields were enabled survive two type changes.
    EXPECT_EQ(Value("ID_TEXTCTRL14"), "3");
    EXPECT_EQ(Value("ID_TEXTCTRL20"), "255");
    // Every other control of the page stays enabled.
    for (const char *other : {"ID_TEXTCTRL11", "ID_TEXTCTRL13", "ID_BUTTON6", "ID_BUTTON24", "ID_TEXTCTRL12"})
        EXPECT_TRUE(Enabled(other)) << other;
}

// The two result strings are the expected texts of the factor and zero offset fields.
struct IndicCalcCase {
    const char *indicMax, *indicMin, *simMax, *simMin;
    const char *factor, *zeroOffset; // nullptr: the fields keep their texts
};

// 0..100 against 0..50 gives a factor of 2 and offset 0; reversed limits give -2 and 100. A zero
// simulator span divides by zero (inf, -inf), and both spans zero give 0 / 0, NaN. An empty limit
// writes nothing, and "12abc" reads as 0.
TEST_F(HelperDialogTest, IndicCalibration) {
    const IndicCalcCase cases[] = {
        {"100", "0", "50", "0", "2.000000e+000", "0.000000e+000"},
        {"0", "100", "50", "0", "-2.000000e+000", "1.000000e+002"},
        {"100", "12abc", "50", "0", "2.000000e+000", "0.000000e+000"},
        {"100", "0", "50", "50", "inf", "-inf"},
        {"100", "100", "50", "50", "nan", "nan"},
        {"", "0", "50", "0", nullptr, nullptr},
        {"100", "0", "50", "", nullptr, nullptr},
    };
    // Numeric is chosen first, which enables the factor and zero offset fields.
    Choose("ID_CHOICE4", IndicationType::Numeric);
    for (const IndicCalcCase &c : cases) {
        Type("ID_TEXTCTRL21", c.indicMax);
        Type("ID_TEXTCTRL65", c.indicMin);
        Type("ID_TEXTCTRL46", c.simMax);
        Type("ID_TEXTCTRL64", c.simMin);
        Type("ID_TEXTCTRL18", "kept");
        Type("ID_TEXTCTRL19", "kept");
        Click("ID_BUTTON24");
        SCOPED_TRACE(testing::Message()
                     << c.indicMax << " " << c.indicMin << " " << c.simMax << " " << c.simMin);
        // 0 / 0 gives a NaN whose sign the processor chooses.
        auto same = [](wxString shown, const char *want) {
            return shown == want || (std::string(want) == "nan" && shown == "-nan");
        };
        EXPECT_PRED2(same, Value("ID_TEXTCTRL18"), c.factor ? c.factor : "kept");
        EXPECT_PRED2(same, Value("ID_TEXTCTRL19"), c.zeroOffset ? c.zeroOffset : "kept");
    }
}

// Each button copies its prepared field into the test data; ID_BUTTON16's field was never typed
// into, so it copies an empty text.
TEST_F(HelperDialogTest, PreparedValuesGoToTestData) {
    Type("ID_TEXTCTRL23", "12345");
    Type("ID_TEXTCTRL45", "ABCD");
    Click("ID_BUTTON15");
    EXPECT_EQ(Value("ID_TEXTCTRL12"), "12345");
    Click("ID_BUTTON17");
    EXPECT_EQ(Value("ID_TEXTCTRL12"), "ABCD");
    Click("ID_BUTTON16");
    EXPECT_EQ(Value("ID_TEXTCTRL12"), "");
}

TEST_F(HelperDialogTest, ShowLeadingZeroesDoesNothing) {
    Choose("ID_CHOICE4", IndicationType::Numeric);
    std::vector<wxWindow *> all;
    CollectWindows(dialog, all);
    // Each window's name, enabled state and, for text fields, its text, taken in the fixed order
    // CollectWindows gives, so two snapshots compare element by element.
    auto snapshot = [&] {
        std::vector<std::string> state;
        for (wxWindow *w : all) {
            std::string s = std::string(w->GetName().utf8_str()) + (w->IsEnabled() ? " on " : " off ");
            if (auto *t = dynamic_cast<wxTextCtrl *>(w)) s += t->GetValue().utf8_str();
            state.push_back(s);
        }
        return state;
    };
    const auto before = snapshot();
    // The box is toggled three times so it ends checked, and nothing else in the dialog may have
    // changed.
    Check("ID_CHECKBOX1", true);
    Check("ID_CHECKBOX1", false);
    Check("ID_CHECKBOX1", true);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(Find<wxCheckBox>("ID_CHECKBOX1")->GetValue());
    // It has a handler, which takes the event; "Inputs only" has none.
    auto handled = [&](const char *name) {
        wxCheckBox *box = Find<wxCheckBox>(name);
        wxCommandEvent ev(wxEVT_CHECKBOX, box->GetId());
        ev.SetEventObject(box);
        // ProcessWindowEvent returns true only when some handler took the event.
        return box->ProcessWindowEvent(ev);
    };
    EXPECT_TRUE(handled("ID_CHECKBOX1"));
    EXPECT_FALSE(handled("ID_CHECKBOX2"));
}

// ---- Locale ----

// The hub reads "1.5", never "1,5": the calculators write "." even with a German locale switched on.
TEST_F(HelperDialogTest, CalculatorsWriteDotsUnderGermanLocale) {
    // setlocale's result can be overwritten by the next call, so it is copied before the locale is
    // changed and used to restore it afterwards.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // The dialog must leave LC_NUMERIC at "C"; with it already switched, the German case below
    // would prove nothing.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "the dialog must not switch the locale";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale here (tools/setup generates it)";
    Type("ID_TEXTCTRL21", "1.5");
    Type("ID_TEXTCTRL65", "0");
    Type("ID_TEXTCTRL46", "0.5");
    Type("ID_TEXTCTRL64", "0");
    // 1.5 / 0.5 = 3, so a German locale that got through would show up as "3,000000e+000".
    Click("ID_BUTTON24");
    const wxString factor = Value("ID_TEXTCTRL18");
    // The locale is restored straight after the read, so later tests run under the one they
    // started with.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(factor, "3.000000e+000");
}

// ---- Bindings, through the X server ----

// Real mouse clicks and a real selection reach the handlers through the dialog's bindings.
TEST_F(HelperDialogTest, MouseClicksReachTheHandlers) {
    // These events go through the X server and arrive later, so each check polls with Settle, up
    // to 50 rounds, until the effect shows.
    dialog->Raise();
    Settle();
    MouseClick(Find<wxButton>("ID_BUTTON27")); // All set
    for (int i = 0; i < 50 && Bits() != 0xFFFFFFFFu; ++i)
        Settle();
    EXPECT_EQ(Bits(), 0xFFFFFFFFu);
    MouseClick(Find<wxButton>("ID_BUTTON29")); // > Mask
    for (int i = 0; i < 50 && Value("ID_TEXTCTRL6").empty(); ++i)
        Settle();
    EXPECT_EQ(Value("ID_TEXTCTRL6"), "4294967295");

    wxChoice *type = Find<wxChoice>("ID_CHOICE2");
    type->SetFocus();
    Settle();
    // The choice has the focus, so the simulated selection reaches it and its handler switches to
    // the Encoder fields.
    wxUIActionSimulator().Select("Encoder");
    for (int i = 0; i < 50 && !Enabled("ID_TEXTCTRL3"); ++i)
        Settle();
    EXPECT_TRUE(Enabled("ID_TEXTCTRL3"));
    EXPECT_FALSE(Enabled("ID_TEXTCTRL9"));
}

// ---- Labels and tab order ----

// A screen reader on Windows names a field without a label of its own by the static text created just
// before it; a label that comes after its field names the next field instead.
TEST_F(HelperDialogTest, EachLabelIsCreatedRightBeforeItsField) {
    // Each pair is a static text and the field it should name.
    const struct {
        const char *label, *field;
    } pairs[] = {
        // Device column.
        {"ID_STATICTEXT1", "ID_TEXTCTRL22"},
        {"ID_STATICTEXT51", "ID_COMBOBOX2"},
        {"ID_STATICTEXT32", "ID_TEXTCTRL47"},
        {"ID_STATICTEXT70", "ID_TEXTCTRL63"},
        // DiscrCtrls.
        {"ID_STATICTEXT15", "ID_TEXTCTRL25"},
        {"ID_STATICTEXT68", "ID_TEXTCTRL10"},
        {"ID_STATICTEXT5", "ID_CHOICE2"},
        {"ID_STATICTEXT27", "ID_TEXTCTRL1"},
        {"ID_STATICTEXT3", "ID_CHOICE1"},
        {"ID_STATICTEXT4", "ID_CHOICE8"},
        {"ID_STATICTEXT110", "ID_CHOICE11"},
        {"ID_STATICTEXT14", "ID_TEXTCTRL9"},
        {"ID_STATICTEXT13", "ID_TEXTCTRL8"},
        {"ID_STATICTEXT11", "ID_TEXTCTRL6"},
        {"ID_STATICTEXT8", "ID_TEXTCTRL3"},
        {"ID_STATICTEXT9", "ID_TEXTCTRL4"},
        {"ID_STATICTEXT10", "ID_TEXTCTRL5"},
        // NumCtrls.
        {"ID_STATICTEXT61", "ID_TEXTCTRL59"},
        {"ID_STATICTEXT64", "ID_TEXTCTRL60"},
        {"ID_STATICTEXT62", "ID_TEXTCTRL61"},
        {"ID_STATICTEXT63", "ID_TEXTCTRL62"},
        {"ID_STATICTEXT71", "ID_TEXTCTRL17"},
        {"ID_STATICTEXT114", "ID_TEXTCTRL67"},
        {"ID_STATICTEXT72", "ID_CHOICE9"},
        {"ID_STATICTEXT31", "ID_CHOICE7"},
        {"ID_STATICTEXT111", "ID_CHOICE12"},
        {"ID_STATICTEXT75", "ID_TEXTCTRL49"},
        {"ID_STATICTEXT76", "ID_TEXTCTRL66"},
        {"ID_STATICTEXT57", "ID_TEXTCTRL51"},
        {"ID_STATICTEXT58", "ID_TEXTCTRL57"},
        // Indication.
        {"ID_STATICTEXT18", "ID_CHOICE4"},
        {"ID_STATICTEXT16", "ID_TEXTCTRL11"},
        {"ID_STATICTEXT17", "ID_CHOICE3"},
        {"ID_STATICTEXT34", "ID_CHOICE10"},
        {"ID_STATICTEXT112", "ID_CHOICE13"},
        {"ID_STATICTEXT20", "ID_TEXTCTRL13"},
        {"ID_STATICTEXT21", "ID_TEXTCTRL14"},
        {"ID_STATICTEXT22", "ID_TEXTCTRL15"},
        {"ID_STATICTEXT23", "ID_TEXTCTRL16"},
        {"ID_STATICTEXT25", "ID_TEXTCTRL18"},
        {"ID_STATICTEXT26", "ID_TEXTCTRL19"},
        {"ID_STATICTEXT28", "ID_TEXTCTRL20"},
        {"ID_STATICTEXT73", "ID_TEXTCTRL21"},
        {"ID_STATICTEXT29", "ID_TEXTCTRL46"},
        {"ID_STATICTEXT74", "ID_TEXTCTRL65"},
        {"ID_STATICTEXT56", "ID_TEXTCTRL64"},
        {"ID_STATICTEXT7", "ID_TEXTCTRL23"},
        {"ID_STATICTEXT77", "ID_TEXTCTRL12"},
        // Axes.
        {"ID_STATICTEXT35", "ID_TEXTCTRL30"},
        {"ID_STATICTEXT49", "ID_TEXTCTRL41"},
        {"ID_STATICTEXT52", "ID_CHOICE6"},
        {"ID_STATICTEXT50", "ID_CHOICE5"},
        {"ID_STATICTEXT53", "ID_TEXTCTRL42"},
        {"ID_STATICTEXT54", "ID_TEXTCTRL43"},
        {"ID_STATICTEXT59", "ID_TEXTCTRL48"},
        {"ID_STATICTEXT65", "ID_TEXTCTRL54"},
        {"ID_STATICTEXT66", "ID_TEXTCTRL55"},
    };
    // The parent's child list is in creation order, so the window before a field in that list is
    // the one created just before it.
    for (const auto &p : pairs) {
        wxWindow *field = Find<wxWindow>(p.field);
        const wxWindowList &siblings = field->GetParent()->GetChildren();
        wxWindowList::compatibility_iterator node = siblings.Find(field);
        // A field with nothing before it has no label to check; that is reported and the loop goes
        // on to the next pair.
        if (!node || !node->GetPrevious()) {
            ADD_FAILURE() << p.field << " is its parent's first window";
            continue;
        }
        EXPECT_EQ(Utf8(node->GetPrevious()->GetData()->GetName()), p.label) << p.field;
    }
}

// Tab goes from control to control in the order they were created; labels take no focus, so creating
// a label earlier leaves that order as it was.
TEST_F(HelperDialogTest, TabOrderOfEachPage) {
    // One string per page, names joined by single blanks; the two grid pages have only a grid and
    // a button that take focus.
    const char *const orders[] = {
        "ID_TEXTCTRL25 ID_TEXTCTRL10 ID_CHOICE2 ID_TEXTCTRL1 ID_BUTTON31 ID_CHOICE1 ID_CHOICE8 ID_CHOICE11 "
        "ID_TEXTCTRL9 ID_TEXTCTRL8 ID_TEXTCTRL6 ID_TEXTCTRL3 ID_TEXTCTRL4 ID_TEXTCTRL5 ID_RADIOBOX1 "
        "ID_BUTTON5 ID_BUTTON26 ID_BUTTON27 ID_BUTTON28 ID_CHECKBOX5 ID_CHECKBOX6 ID_CHECKBOX7 ID_CHECKBOX8 "
        "ID_CHECKBOX9 ID_CHECKBOX10 ID_CHECKBOX11 ID_CHECKBOX12 ID_CHECKBOX13 ID_CHECKBOX14 ID_CHECKBOX15 "
        "ID_CHECKBOX16 ID_CHECKBOX17 ID_CHECKBOX18 ID_CHECKBOX19 ID_CHECKBOX20 ID_CHECKBOX21 ID_CHECKBOX22 "
        "ID_CHECKBOX23 ID_CHECKBOX24 ID_CHECKBOX25 ID_CHECKBOX26 ID_CHECKBOX27 ID_CHECKBOX28 ID_CHECKBOX29 "
        "ID_CHECKBOX30 ID_CHECKBOX31 ID_CHECKBOX32 ID_CHECKBOX33 ID_CHECKBOX34 ID_CHECKBOX35 ID_CHECKBOX36 "
        "ID_BUTTON29 ID_BUTTON30",
        "ID_TEXTCTRL59 ID_TEXTCTRL60 ID_TEXTCTRL61 ID_TEXTCTRL62 ID_TEXTCTRL17 ID_BUTTON32 ID_TEXTCTRL67 "
        "ID_CHOICE9 ID_CHOICE7 ID_CHOICE12 ID_TEXTCTRL49 ID_TEXTCTRL66 ID_BUTTON21 ID_BUTTON18 ID_TEXTCTRL50 "
        "ID_TEXTCTRL51 ID_BUTTON19 ID_TEXTCTRL56 ID_TEXTCTRL57 ID_BUTTON20 ID_TEXTCTRL58 ID_CHECKBOX4 "
        "ID_BUTTON25",
        "ID_CHOICE4 ID_TEXTCTRL11 ID_CHOICE3 ID_CHOICE10 ID_CHOICE13 ID_TEXTCTRL13 ID_BUTTON6 ID_TEXTCTRL14 "
        "ID_TEXTCTRL15 ID_TEXTCTRL16 ID_TEXTCTRL18 ID_TEXTCTRL19 ID_TEXTCTRL20 ID_CHECKBOX1 ID_TEXTCTRL21 "
        "ID_TEXTCTRL46 ID_TEXTCTRL65 ID_TEXTCTRL64 ID_BUTTON24 ID_TEXTCTRL23 ID_BUTTON15 ID_TEXTCTRL24 "
        "ID_BUTTON16 ID_TEXTCTRL45 ID_BUTTON17 ID_TEXTCTRL12",
        "ID_GRID1 ID_BUTTON7",
        "ID_GRID2 ID_BUTTON11",
        "ID_TEXTCTRL30 ID_TEXTCTRL26 ID_TEXTCTRL27 ID_TEXTCTRL28 ID_TEXTCTRL29 ID_TEXTCTRL31 ID_TEXTCTRL32 "
        "ID_TEXTCTRL33 ID_TEXTCTRL34 ID_TEXTCTRL35 ID_TEXTCTRL36 ID_TEXTCTRL37 ID_TEXTCTRL38 ID_TEXTCTRL39 "
        "ID_TEXTCTRL40 ID_TEXTCTRL41 ID_CHOICE6 ID_CHOICE5 ID_TEXTCTRL42 ID_TEXTCTRL43 ID_TEXTCTRL48 "
        "ID_BUTTON12 ID_TEXTCTRL44 ID_TEXTCTRL54 ID_BUTTON13 ID_TEXTCTRL52 ID_TEXTCTRL55 ID_BUTTON14 "
        "ID_TEXTCTRL53 ID_CHECKBOX3 ID_BUTTON10",
    };
    // Only direct children are listed, in creation order, leaving out the ones that take no
    // keyboard focus, such as static texts.
    auto focusable = [](wxWindow *parent) {
        std::string names;
        for (wxWindow *child : parent->GetChildren())
            if (child->AcceptsFocusFromKeyboard())
                names += (names.empty() ? "" : " ") + Utf8(child->GetName());
        return names;
    };
    ASSERT_EQ(dialog->Notebook1->GetPageCount(), 6u);
    for (size_t page = 0; page < 6; ++page)
        EXPECT_EQ(focusable(dialog->Notebook1->GetPage(page)), orders[page]) << "page " << page;
    // At the dialog's own level the notebook is a single stop between the comment fields and the
    // device column.
    EXPECT_EQ(focusable(dialog),
              "ID_TEXTCTRL2 ID_TEXTCTRL7 ID_NOTEBOOK1 ID_TEXTCTRL22 ID_BUTTON4 ID_COMBOBOX1 "
              "ID_COMBOBOX2 ID_BUTTON1 ID_BUTTON8 ID_BUTTON2 ID_TEXTCTRL47 ID_TEXTCTRL63 "
              "ID_BUTTON22 ID_BUTTON23 ID_BUTTON9 ID_CHECKBOX2 ID_BUTTON3");
}

// ---- Numbers shown whole ----

// What GTK shows of an entry's text, asked of GTK itself: GTK pads and frames an entry, so the
// widget's width is not the room its text has. The functions are looked up in the running process
// (GTK came with the toolkit), which spares the test GTK's development headers.
struct GtkEntryShown {
    // Four ints in this order, as both GTK's and Pango's rectangles are laid out, so one type
    // serves the text area and both extents.
    struct Rect {
        int x, y, width, height;
    };
    using TextAreaOf = void (*)(void *entry, Rect *area);
    using LayoutOf = void *(*)(void *entry);
    using ExtentsOf = void (*)(void *layout, Rect *ink, Rect *logical);
    using PropertyOf = void (*)(void *object, const char *property, ...);
    using ChildOf = void *(*)(void *bin);

    // Each lookup yields null when the process does not hold the symbol; Found() tells the tests
    // whether all five exist.
    TextAreaOf textArea = Lookup<TextAreaOf>("gtk_entry_get_text_area");
    LayoutOf layout = Lookup<LayoutOf>("gtk_entry_get_layout");
    ExtentsOf extents = Lookup<ExtentsOf>("pango_layout_get_pixel_extents");
    PropertyOf get = Lookup<PropertyOf>("g_object_get");
    ChildOf binChild = Lookup<ChildOf>("gtk_bin_get_child");

    // RTLD_DEFAULT searches the libraries already loaded, which is how GTK is found without being
    // linked to directly.
    template <class F> static F Lookup(const char *name) {
        return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }
    bool Found() const { return textArea && layout && extents && get && binChild; }

    // The text's width in the entry's own layout and font, the width of its text area, and how far GTK
    // scrolled the text to keep the cursor (at the text's end) in sight: above 0 when it is cut.
    struct View {
        int text, area, scroll;
    };
    // The logical extent is the text's laid-out width, including its spacing; the scroll offset is
    // read with g_object_get, whose property list ends with nullptr.
    View Of(void *entry) const {
        View v{};
        Rect area{}, ink{}, logical{};
        textArea(entry, &area);
        extents(layout(entry), &ink, &logical);
        get(entry, "scroll-offset", &v.scroll, nullptr);
        v.text = logical.width;
        v.area = area.width;
        return v;
    }
};

// A field's widest practical value: what the hub and the board's frames let it hold.
struct WidestCase {
    // page is the notebook page that must be shown before the field can be measured.
    int page;
    const char *name, *widest;
};
// Fields are listed per page, each with its widest practical value; the axis value fields are
// tested separately below.
const WidestCase WidestValues[] = {
    // Device column: an id of two hex digits (a detection answer, a UDP source), the UDP port.
    {0, "ID_TEXTCTRL22", "255"},
    {0, "ID_TEXTCTRL47", "65535"},
    {0, "ID_TEXTCTRL63", "255"},
    // DiscrCtrls: the longest frame (a UDP source, a kind, four-digit id and value) and its event id,
    // the offset (four hex digits), 16-bit signed values, the mask.
    {0, "ID_TEXTCTRL25", "{DDDDDDDDDDD}"},
    {0, "ID_TEXTCTRL10", "65535"},
    {0, "ID_TEXTCTRL1", "DDDD"},
    {0, "ID_TEXTCTRL9", "-32768"},
    {0, "ID_TEXTCTRL8", "-32768"},
    {0, "ID_TEXTCTRL6", "4294967295"},
    {0, "ID_TEXTCTRL3", "-32768"},
    {0, "ID_TEXTCTRL4", "-32768"},
    {0, "ID_TEXTCTRL5", "-32768"},
    // NumCtrls: factor and zero offset as the calculator writes them; device and simulator values.
    {1, "ID_TEXTCTRL59", "{DDDDDDDDDDD}"},
    {1, "ID_TEXTCTRL60", "65535"},
    {1, "ID_TEXTCTRL61", "65535"},
    {1, "ID_TEXTCTRL62", "-32768"},
    {1, "ID_TEXTCTRL17", "DDDD"},
    {1, "ID_TEXTCTRL67", "999999"},
    {1, "ID_TEXTCTRL49", "-1.234567e+000"},
    {1, "ID_TEXTCTRL66", "-1.234567e+000"},
    {1, "ID_TEXTCTRL50", "-32768"},
    {1, "ID_TEXTCTRL56", "-32768"},
    {1, "ID_TEXTCTRL58", "-32768"},
    {1, "ID_TEXTCTRL51", "-32768"},
    {1, "ID_TEXTCTRL57", "-32768"},
    // Indication: unit, position and length; scaling; mask; calculator values; eight-character test data.
    {2, "ID_TEXTCTRL11", "DDDD"},
    {2, "ID_TEXTCTRL14", "127"},
    {2, "ID_TEXTCTRL15", "127"},
    {2, "ID_TEXTCTRL16", "127"},
    {2, "ID_TEXTCTRL18", "-1.234567e+000"},
    {2, "ID_TEXTCTRL19", "-1.234567e+000"},
    {2, "ID_TEXTCTRL20", "4294967295"},
    {2, "ID_TEXTCTRL21", "-32768"},
    {2, "ID_TEXTCTRL46", "-32768"},
    {2, "ID_TEXTCTRL65", "-32768"},
    {2, "ID_TEXTCTRL64", "-32768"},
    {2, "ID_TEXTCTRL23", "88888888"},
    {2, "ID_TEXTCTRL24", "88888888"},
    {2, "ID_TEXTCTRL45", "88888888"},
    {2, "ID_TEXTCTRL12", "88888888"},
    // Axes (the sixteen value fields: below, highlighted in turn): the array index, the ranges.
    {5, "ID_TEXTCTRL48", "999"},
    {5, "ID_TEXTCTRL44", "-32768"},
    {5, "ID_TEXTCTRL52", "-32768"},
    {5, "ID_TEXTCTRL53", "-32768"},
    {5, "ID_TEXTCTRL54", "-32768"},
    {5, "ID_TEXTCTRL55", "-32768"},
};

// The fixture adds one GTK reader to HelperDialogTest and a helper that measures a field as it is
// drawn.
class NumberFieldTest : public HelperDialogTest {
  protected:
    // Shows the page, puts the text into the field with the cursor at its end, and asks GTK what shows.
    GtkEntryShown::View Shown(int page, wxTextCtrl *field, const wxString &text) {
        // The page is shown first so the field is laid out, and Settle gives GTK the chance to
        // draw it before it is measured.
        ShowPage(page);
        field->SetValue(text);
        field->SetInsertionPointEnd();
        Settle();
        return gtk.Of(field->GetHandle());
    }
    GtkEntryShown gtk;
};

// Whole means both that the text fits its area and that GTK did not scroll it; e.g. 80 px of text
// in a 70 px area fails with those numbers in the message.
testing::AssertionResult Whole(const GtkEntryShown::View &v) {
    if (v.text <= v.area && v.scroll <= 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "a text of " << v.text << " px in a text area of " << v.area
                                       << " px, scrolled by " << v.scroll << " px";
}

// Stops at once if the GTK functions are missing, because every measurement below goes through
// them.
TEST_F(NumberFieldTest, EveryNumberFieldShowsItsWidestValueWhole) {
    ASSERT_TRUE(gtk.Found());
    for (const WidestCase &c : WidestValues)
        EXPECT_TRUE(Whole(Shown(c.page, Text(c.name), c.widest))) << c.name << " \"" << c.widest << "\"";
    // The baud rate's combo box: its entry inside.
    wxComboBox *baud = Find<wxComboBox>("ID_COMBOBOX2");
    // The baud rate combo holds an entry as its child, and that entry is what gets measured, with
    // the text it already has.
    EXPECT_TRUE(Whole(gtk.Of(gtk.binChild(baud->GetHandle())))) << "ID_COMBOBOX2 \"115200\"";
}

// The chosen axis' value shows in bold: wider than the others, still whole.
TEST_F(NumberFieldTest, HighlightedAxisShowsItsWidestValueWhole) {
    // Every field holds "-32768" before the loop, so the only thing that changes a field's width
    // is the bold font.
    ASSERT_TRUE(gtk.Found());
    ShowPage(5);
    for (wxTextCtrl *field : AxisValueTextCtrls)
        field->SetValue("-32768");
    // Axis 0, bold from the start, comes last: by then axis 1 has taken the highlight from it.
    for (int step = 1; step <= 16; ++step) {
        // step % 16 runs through axes 1 to 15 and then 0, so axis 0 is tested once it has lost its
        // bold and been chosen again.
        const int axis = step % 16;
        wxTextCtrl *field = AxisValueTextCtrls[axis];
        // The width is measured before the choice, as the regular font; the wait below lasts until
        // it grows, for at most 200 frames.
        const int regular = gtk.Of(field->GetHandle()).text;
        Choose("ID_CHOICE5", axis);
        // GTK takes a field's new font on one of its next frames.
        for (int i = 0; i < 200 && gtk.Of(field->GetHandle()).text == regular; ++i)
            Settle();
        // If the width never grows, the bold did not arrive and the whole-value check would be
        // testing the regular font, so the test stops here.
        ASSERT_GT(gtk.Of(field->GetHandle()).text, regular) << "axis " << axis << " is not shown in bold";
        EXPECT_TRUE(Whole(Shown(5, field, "-32768"))) << "axis " << axis;
    }
}

// ---- Screenshots ----

// Each page as a user sees it, drawn and unlike every other page; kept beside the build for a look
// (TARVIK_SCREENSHOT_DIR).
TEST_F(HelperDialogTest, ScreenshotOfEachPage) {
    // File names start with "page" here and with "widest-page" below, so the two sets do not
    // overwrite each other.
    ScreenshotPages(dialog, "page", Settle);
}

// The same with every number field at its widest value and axis 0 highlighted: nothing may be cut.
TEST_F(HelperDialogTest, ScreenshotOfEachPageAtWidestValues) {
    // Type sends the same events as the other tests, so the fields' handlers run as the values go
    // in; the axis fields are set directly.
    for (const WidestCase &c : WidestValues)
        Type(c.name, c.widest);
    for (wxTextCtrl *axis : AxisValueTextCtrls)
        axis->SetValue("-32768");
    ScreenshotPages(dialog, "widest-page", Settle);
}

} // namespace
