// The section buttons and the "Axes" page of the real dialog: what a press appends to "Result section for
// ini file", byte for byte, the comment block from "Remarks" included, and how the Axes page's fields
// follow its choices and buttons.
#include "choices.h"
#include "helper_dialog_test.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace {

class SectionButtons : public HelperDialogTest {
  protected:
    std::string Result() { return Utf8(Value("ID_TEXTCTRL7")); }
    void ShowAxes() { ShowPage(5); }
    // "DiscrCtrls" as a gear switch fills it (gearSwitch below).
    void TypeGearSwitch() {
        Type("ID_TEXTCTRL10", "18");
        Type("ID_TEXTCTRL1", "0BC0");
        Type("ID_TEXTCTRL9", "0");
        Type("ID_TEXTCTRL8", "1");
    }

    // Each of the choices lists exactly the items of the enum, each item's text at its name's index.
    template <class Item>
    void ExpectItems(std::initializer_list<const char *> choices,
                     std::initializer_list<std::pair<Item, const char *>> texts) {
        ASSERT_EQ(ChoiceCount<Item>(), texts.size()) << *choices.begin();
        for (const char *name : choices) {
            wxItemContainerImmutable *choice = Find<wxItemContainerImmutable>(name);
            ASSERT_NE(nullptr, choice);
            EXPECT_EQ(ChoiceCount<Item>(), choice->GetCount()) << name;
            for (const auto &t : texts)
                EXPECT_EQ(t.second, Utf8(choice->GetString(ChoiceIndex(t.first)))) << name;
        }
    }
};

// Lines, each ended by "\r\n"; an empty entry is an empty line.
std::string Crlf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// "DiscrCtrls" as a gear switch fills it: event 18, offset 0BC0, "0:" 0, "1:" 1, the rest at
// the page's defaults (SPDT, Integer, size 2, Normal).
const char gearSwitch[] = "[Key0018]\r\nmode: discrete_event\r\noffset: 0BC0\r\nsize:2\r\ntype: int\r\n"
                          "0: 0\r\n1: 1\r\n\r\n";

} // namespace

TEST_F(SectionButtons, EachPressAppendsOneBlockAndLeavesEarlierTextAlone) {
    dialog->TextCtrlResult->AppendText("; my own notes\r\n[KEY0001]\r\n");
    TypeGearSwitch();
    Click("ID_BUTTON5");
    EXPECT_EQ(std::string("; my own notes\r\n[KEY0001]\r\n") + gearSwitch, Result());
    Click("ID_BUTTON5");
    EXPECT_EQ(std::string("; my own notes\r\n[KEY0001]\r\n") + gearSwitch + gearSwitch, Result());
}

// The Remarks lines come from the text control itself, as the user typed them.
TEST_F(SectionButtons, NumericControlSectionUnderTheRemarks) {
    Type("ID_TEXTCTRL2", "Throttle lever\nleft");
    ShowPage(1);
    Type("ID_TEXTCTRL60", "18");
    Click("ID_BUTTON32"); // "<Ctrls": offset 3110, size 8
    Type("ID_TEXTCTRL67", "725");
    Type("ID_TEXTCTRL49", "3.202933e+001");
    Type("ID_TEXTCTRL66", "5.120000e+002");
    Click("ID_BUTTON21");
    EXPECT_EQ("#################\r\n# Throttle lever\r\n# left\r\n#################\r\n"
              "[Key0018]\r\nmode: numeric_event\r\noffset: 3110\r\ntype: int\r\nsize: 8\r\ncontrol: 725\r\n"
              "factor: 3.202933e+001\r\nzero_offset: 5.120000e+002\r\n\r\n",
              Result());
}

TEST_F(SectionButtons, IndicationSectionOfEitherType) {
    ShowPage(2);
    Choose("ID_CHOICE4", IndicationType::Numeric);
    Type("ID_TEXTCTRL13", "ALT");
    Type("ID_TEXTCTRL11", "0574");
    Choose("ID_CHOICE10", DataSize::Bytes4);
    Type("ID_TEXTCTRL14", "1");
    Type("ID_TEXTCTRL15", "0");
    Type("ID_TEXTCTRL16", "5");
    Type("ID_TEXTCTRL18", "0.5");
    Check("ID_CHECKBOX1", true);
    Type("ID_TEXTCTRL20", "4"); // disabled for a numeric indication, and left out
    Click("ID_BUTTON6");
    const std::string altitude =
        "[Ind ALT]\r\nmode: numeric_polling\r\noffset: 0574\r\nsize: 4\r\ntype: int\r\n"
        "devadr: 1\r\npos: 0\r\nlen: 5\r\nfactor: 5.000000e-001\r\noptions: 1\r\n\r\n";
    EXPECT_EQ(altitude, Result());

    Choose("ID_CHOICE4", IndicationType::Discrete);
    Choose("ID_CHOICE13", Encoding::Bcd);
    Click("ID_BUTTON6");
    EXPECT_EQ(altitude +
                  "[Ind ALT]\r\nmode: discrete_polling\r\narray: 0574\r\nindex: 4\r\ntype: int\r\npos: 0\r\n"
                  "mask: 4\r\nencoding: bcd\r\n\r\n",
              Result());
}

// Users copy the result into tarvik.ini: the text control keeps the "\r\n" line ends in its value and
// in what a copy puts on the clipboard.
TEST_F(SectionButtons, LineEndsSurviveTheTextControlAndTheClipboard) {
    Type("ID_TEXTCTRL2", "Gear");
    TypeGearSwitch();
    Click("ID_BUTTON5");
    const std::string expected = std::string("#######\r\n# Gear\r\n#######\r\n") + gearSwitch;
    EXPECT_EQ(expected, Result());

    wxTextCtrl *result = dialog->TextCtrlResult;
    result->SetFocus();
    result->SelectAll(); // what Ctrl+A does
    result->Copy();      // and Ctrl+C
    Settle();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject copied;
    const bool got = wxTheClipboard->GetData(copied);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    EXPECT_EQ(expected, Utf8(copied.GetText()));
}

// A press appends the comment block and its section as one whole, after whatever stands there.
TEST_F(SectionButtons, TwoPressesAppendTwoWholeBlocks) {
    dialog->TextCtrlResult->AppendText("earlier text\r\n");
    Type("ID_TEXTCTRL2", "Gear");
    TypeGearSwitch();
    const std::string once = std::string("#######\r\n# Gear\r\n#######\r\n") + gearSwitch;
    Click("ID_BUTTON5");
    Click("ID_BUTTON5");
    EXPECT_EQ("earlier text\r\n" + once + once, Result());
}

// The block through the writers that add nothing of their own: "Add control section" without a control
// type, mask or BCD (its section is the empty line alone), and the axis writer without a dataref type
// (no section), whose block has no placeholder test. The lines are the Remarks control's own.
TEST_F(SectionButtons, CommentBlockFramesTheRemarksOneCharacterWiderThanTheLongestLine) {
    // The frame of a comment block around the placeholder text, 42 characters long.
    const std::string placeholderFrame(45, '#');
    const struct {
        const char *remarks;
        bool placeholderTest;
        std::string expected;
    } cases[] = {
        {"Gear lever", true, Crlf({"#############", "# Gear lever", "#############"})},
        {"Gear lever\n\nflaps", true,
         Crlf({"#############", "# Gear lever", "# ", "# flaps", "#############"})},
        {"H\xC3\xB6he", true, Crlf({"#######", "# H\xC3\xB6he", "#######"})}, // four characters, five bytes
        {"", true, ""},
        {"\n\n", true, ""},
        {"Some comment (remove all to omit comments)", true, ""},
        {"Some comment (remove all to omit comments) and gear", true, ""},
        {"x\nSome comment (remove all to omit comments)", true,
         Crlf({placeholderFrame, "# x", "# Some comment (remove all to omit comments)", placeholderFrame})},
        // The axis writer's block has no placeholder test.
        {"Some comment (remove all to omit comments)", false,
         Crlf({placeholderFrame, "# Some comment (remove all to omit comments)", placeholderFrame})},
        {"\n", false, ""},
    };
    Choose("ID_CHOICE2", ControlType::Empty);
    Choose("ID_CHOICE6", DatarefType::Empty);
    for (const auto &c : cases) {
        dialog->TextCtrlResult->Clear();
        Type("ID_TEXTCTRL2", c.remarks);
        if (c.placeholderTest) {
            Click("ID_BUTTON5");
            EXPECT_EQ(c.expected + "\r\n", Result()) << c.remarks;
        } else {
            Click("ID_BUTTON10");
            EXPECT_EQ(c.expected, Result()) << c.remarks;
        }
    }
}

// Each writer's section follows the block whole.
TEST_F(SectionButtons, EachWriterAppendsItsSectionUnderTheBlock) {
    const struct {
        const char *name;
        const char *remarks;
        std::function<void()> press;
        std::string expected;
    } cases[] = {
        {"control", "ab",
         [this] {
             TypeGearSwitch();
             Click("ID_BUTTON5");
         },
         Crlf({"#####", "# ab", "#####", "[Key0018]", "mode: discrete_event", "offset: 0BC0", "size:2",
               "type: int", "0: 0", "1: 1", ""})},
        {"no control type", "x",
         [this] {
             Choose("ID_CHOICE2", ControlType::Empty);
             Click("ID_BUTTON5");
         },
         Crlf({"####", "# x", "####", ""})},
        {"numeric control", "x",
         [this] {
             Type("ID_TEXTCTRL60", "12345");
             Click("ID_BUTTON32"); // "<Ctrls": offset 3110, size 8
             Click("ID_BUTTON21");
         },
         Crlf({"####", "# x", "####", "[Key12345]", "mode: numeric_event", "offset: 3110", "type: int",
               "size: 8", ""})},
        {"indication", "lamp\n",
         [this] {
             Type("ID_TEXTCTRL13", "GEAR");
             Type("ID_TEXTCTRL11", "0BE8");
             Type("ID_TEXTCTRL15", "3");
             Click("ID_BUTTON6");
         },
         Crlf({"#######", "# lamp", "# ", "#######", "[Ind GEAR]", "mode: discrete_polling", "array: 0BE8",
               "index: 2", "type: int", "pos: 3", ""})},
    };
    for (const auto &c : cases) {
        dialog->TextCtrlResult->Clear();
        Type("ID_TEXTCTRL2", c.remarks);
        c.press();
        EXPECT_EQ(c.expected, Result()) << c.name;
    }
}

// The comment block's helpers on the dialog's own text controls: lines as the control reports them,
// without their "\r\n" (GTK counts the "\r" in a line's length, not in its text), in characters.
TEST_F(SectionButtons, CommentBlockHelpersOnTextControls) {
    wxTextCtrl *result = dialog->TextCtrlResult;
    EXPECT_EQ(0, dialog->LongestLineLength(result));
    result->AppendText("ab\r\nabcd\r\n");
    EXPECT_EQ(4, dialog->LongestLineLength(result));
    dialog->AppendCharLine(result, '#', 3);
    dialog->AppendCharLine(result, '#', 0);
    dialog->AppendCharLine(result, '#', -2);
    EXPECT_EQ("ab\r\nabcd\r\n###\r\n\r\n\r\n", Result());
    Type("ID_TEXTCTRL2", "Gear\n\nH\xC3\xB6hen");
    EXPECT_EQ(5, dialog->LongestLineLength(dialog->TextCtrlRemarks));
}

// A real click through the X server reaches "Add control section"; "Add axis section" takes none.
TEST_F(SectionButtons, MouseClicksAppendOnlyThroughEnabledButtons) {
    dialog->Raise();
    Settle();
    Type("ID_TEXTCTRL10", "18");
    MouseClick(Find<wxButton>("ID_BUTTON5"));
    for (int i = 0; i < 50 && Result().empty(); ++i)
        Settle();
    const std::string once = Result();
    EXPECT_EQ(0u, once.find("[Key0018]\r\nmode: discrete_event\r\n")) << once;

    ShowAxes();
    MouseClick(Find<wxButton>("ID_BUTTON10"));
    for (int i = 0; i < 10; ++i)
        Settle();
    EXPECT_EQ(once, Result());
}

TEST_F(SectionButtons, IndexFieldFollowsDatarefType) {
    ShowAxes();
    Type("ID_TEXTCTRL48", "7");
    const struct {
        DatarefType type;
        bool enabled;
    } steps[] = {
        {DatarefType::ArrayInt, true}, {DatarefType::Empty, true},      {DatarefType::DatarefFloat, false},
        {DatarefType::Empty, false},   {DatarefType::ArrayFloat, true}, {DatarefType::DatarefInt, false},
    };
    EXPECT_FALSE(Enabled("ID_TEXTCTRL48"));
    for (const auto &s : steps) {
        Choose("ID_CHOICE6", s.type);
        EXPECT_EQ(s.enabled, Enabled("ID_TEXTCTRL48")) << "type " << ChoiceIndex(s.type);
    }
    EXPECT_EQ("7", Value("ID_TEXTCTRL48"));
}

TEST_F(SectionButtons, CentreSwitchEnablesCentreFieldAndButton) {
    ShowAxes();
    Type("ID_TEXTCTRL52", "512");
    Check("ID_CHECKBOX3", true);
    EXPECT_TRUE(Enabled("ID_TEXTCTRL52"));
    EXPECT_TRUE(Enabled("ID_BUTTON13"));
    Check("ID_CHECKBOX3", false);
    EXPECT_FALSE(Enabled("ID_TEXTCTRL52"));
    EXPECT_FALSE(Enabled("ID_BUTTON13"));
    EXPECT_EQ("512", Value("ID_TEXTCTRL52"));
}

// The highlighted field is the chosen axis; the copy buttons take its text as it stands.
TEST_F(SectionButtons, HighlightAndCopyButtonsFollowTheChosenAxis) {
    ShowAxes();
    AxisValueTextCtrls[5]->SetValue("777");
    Choose("ID_CHOICE5", 5);
    wxTextCtrl *dataref = dialog->TextCtrlDataref;
    for (int n = 0; n < 16; ++n) {
        wxTextCtrl *field = AxisValueTextCtrls[n];
        if (n == 5) {
            EXPECT_EQ(wxColour(255, 255, 255), field->GetForegroundColour());
            EXPECT_EQ(wxColour(0, 0, 0), field->GetBackgroundColour());
            EXPECT_EQ(wxFONTWEIGHT_BOLD, field->GetFont().GetWeight());
        } else {
            EXPECT_EQ(dataref->GetForegroundColour(), field->GetForegroundColour()) << "axis " << n;
            EXPECT_EQ(dataref->GetBackgroundColour(), field->GetBackgroundColour()) << "axis " << n;
            EXPECT_EQ(dataref->GetFont(), field->GetFont()) << "axis " << n;
        }
    }

    Click("ID_BUTTON12");
    EXPECT_EQ("777", Value("ID_TEXTCTRL44"));
    AxisValueTextCtrls[5]->SetValue("12ab");
    Click("ID_BUTTON14");
    EXPECT_EQ("12ab", Value("ID_TEXTCTRL53"));
    Check("ID_CHECKBOX3", true);
    Click("ID_BUTTON13");
    EXPECT_EQ("12ab", Value("ID_TEXTCTRL52"));
    EXPECT_EQ("777", Value("ID_TEXTCTRL44")); // the other fields keep theirs
    EXPECT_EQ("", Result());
}

// No operation of the dialog enables "Add axis section"; its writer runs when its handler is called.
TEST_F(SectionButtons, AxisWriterBehindItsDisabledButton) {
    ShowAxes();
    Choose("ID_CHOICE6", DatarefType::ArrayFloat);
    Choose("ID_CHOICE5", 2);
    Type("ID_TEXTCTRL42", "sim/flightmodel/engine/ENGN_thro");
    Type("ID_TEXTCTRL43", "THR");
    Type("ID_TEXTCTRL48", "1");
    AxisValueTextCtrls[2]->SetValue("1000");
    Click("ID_BUTTON12");
    Type("ID_TEXTCTRL53", "0");
    Type("ID_TEXTCTRL54", "16384");
    Type("ID_TEXTCTRL55", "-16384");
    Check("ID_CHECKBOX3", true);
    Check("ID_CHECKBOX3", false);
    for (int page = 0; page < 6; ++page)
        ShowPage(page);
    EXPECT_FALSE(Enabled("ID_BUTTON10"));

    Click("ID_BUTTON10");
    // The default Remarks are no reason for this writer to leave the block out.
    EXPECT_EQ("#############################################\r\n"
              "# Some comment (remove all to omit comments)\r\n"
              "#############################################\r\n"
              "[Axis THR]\r\nmode: input\r\narray: sim/flightmodel/engine/ENGN_thro\r\nindex: 1\r\n"
              "type: float\r\naxis: 2\r\nfactor:    32.76800\r\noffset:    500\r\n\r\n",
              Result());
}

// The writers take a selection for the item of that name: every choice they read lists its enum's items,
// in the enum's order.
TEST_F(SectionButtons, EachChoiceListsTheItemsOfItsEnumInOrder) {
    ExpectItems<ControlType>(
        {"ID_CHOICE2"}, {{ControlType::Empty, ""},
                         {ControlType::Spdt, "SPDT Switch / Button"},
                         {ControlType::CyclicSpst, "Cyclic SPST Button"},
                         {ControlType::Spst, "SPST Button, Switch / Encoder dir pulse/ Rotary switch pole"},
                         {ControlType::Encoder, "Encoder"}});
    ExpectItems<DataType>({"ID_CHOICE1", "ID_CHOICE9", "ID_CHOICE3"},
                          {{DataType::Integer, "Integer"},
                           {DataType::UnsignedInteger, "Unsigned Integer"},
                           {DataType::Float, "Float"},
                           {DataType::String, "String"}});
    ExpectItems<DataSize>(
        {"ID_CHOICE8", "ID_CHOICE7", "ID_CHOICE10"},
        {{DataSize::Bytes1, "1"}, {DataSize::Bytes2, "2"}, {DataSize::Bytes4, "4"}, {DataSize::Bytes8, "8"}});
    ExpectItems<Encoding>({"ID_CHOICE11", "ID_CHOICE12", "ID_CHOICE13"},
                          {{Encoding::Normal, "Normal"}, {Encoding::Bcd, "BCD"}});
    ExpectItems<Cycling>({"ID_RADIOBOX1"}, {{Cycling::Loop, "Loop  (e.g. HDG, CRS)"},
                                            {Cycling::Limits, "Limits (e.g. IAS, ALT) "}});
    ExpectItems<IndicationType>(
        {"ID_CHOICE4"}, {{IndicationType::Numeric, "Numeric ( LCD, 7-seg ind. Servo/Stepper motors )"},
                         {IndicationType::Discrete, "Discrete ( LEDs, Lamps, Power keys )"}});
    ExpectItems<DatarefType>({"ID_CHOICE6"}, {{DatarefType::Empty, ""},
                                              {DatarefType::DatarefInt, "Dataref int"},
                                              {DatarefType::DatarefFloat, "Dataref float"},
                                              {DatarefType::ArrayInt, "Array int"},
                                              {DatarefType::ArrayFloat, "Array float"}});
    wxChoice *axis = Find<wxChoice>("ID_CHOICE5");
    ASSERT_EQ((unsigned)AxisCount, axis->GetCount());
    for (int n = 0; n < AxisCount; ++n)
        EXPECT_EQ(std::to_string(n), Utf8(axis->GetString(n)));
}
