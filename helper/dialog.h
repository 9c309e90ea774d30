// keltoDialog: the configuration helper's one modal dialog. Its layout, the notebook pages and the device
// column are built by the constructor; the handlers run on the GUI thread, and only the GUI thread touches
// a control.
#pragma once

#include "frames.h"
#include "mailbox.h"
#include "serial.h"
#include "udp_server.h"

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/timer.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxGrid;
class wxPanel;
class wxRadioBox;
class wxSizer;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

// Every window ID of the dialog, in the order the layout creates the controls, then the two timers. Each
// control's window name is its ID's text ("ID_BUTTON1"), so tests and tools find a control by name.
// clang-format off
#define KELTO_DIALOG_IDS(X) \
    X(ID_STATICTEXT6) X(ID_TEXTCTRL2) X(ID_STATICTEXT12) X(ID_TEXTCTRL7) X(ID_STATICLINE5) X(ID_NOTEBOOK1) \
    X(ID_PANEL1) X(ID_STATICTEXT15) X(ID_TEXTCTRL25) X(ID_STATICTEXT68) X(ID_TEXTCTRL10) X(ID_STATICLINE2) \
    X(ID_CHOICE2) X(ID_STATICTEXT5) X(ID_TEXTCTRL1) X(ID_STATICTEXT27) X(ID_BUTTON31) X(ID_CHOICE1) \
    X(ID_STATICTEXT3) X(ID_CHOICE8) X(ID_STATICTEXT4) X(ID_CHOICE11) X(ID_STATICTEXT110) \
    X(ID_STATICLINE18) X(ID_STATICTEXT113) X(ID_STATICLINE13) X(ID_STATICTEXT14) X(ID_TEXTCTRL9) \
    X(ID_STATICTEXT13) X(ID_TEXTCTRL8) X(ID_STATICTEXT11) X(ID_TEXTCTRL6) X(ID_STATICTEXT8) \
    X(ID_TEXTCTRL3) X(ID_STATICTEXT9) X(ID_TEXTCTRL4) X(ID_STATICTEXT10) X(ID_TEXTCTRL5) \
    X(ID_STATICLINE19) X(ID_RADIOBOX1) X(ID_BUTTON5) X(ID_STATICLINE17) X(ID_STATICTEXT109) X(ID_BUTTON26) \
    X(ID_BUTTON27) X(ID_BUTTON28) X(ID_STATICTEXT108) X(ID_STATICTEXT107) X(ID_STATICTEXT106) \
    X(ID_STATICTEXT105) X(ID_STATICTEXT104) X(ID_STATICTEXT103) X(ID_STATICTEXT102) X(ID_STATICTEXT101) \
    X(ID_STATICTEXT100) X(ID_STATICTEXT99) X(ID_STATICTEXT98) X(ID_STATICTEXT97) X(ID_STATICTEXT96) \
    X(ID_STATICTEXT95) X(ID_STATICTEXT94) X(ID_STATICTEXT93) X(ID_STATICTEXT92) X(ID_STATICTEXT91) \
    X(ID_STATICTEXT90) X(ID_STATICTEXT89) X(ID_STATICTEXT88) X(ID_STATICTEXT87) X(ID_STATICTEXT86) \
    X(ID_STATICTEXT85) X(ID_STATICTEXT84) X(ID_STATICTEXT83) X(ID_STATICTEXT82) X(ID_STATICTEXT81) \
    X(ID_STATICTEXT80) X(ID_STATICTEXT79) X(ID_STATICTEXT78) X(ID_STATICTEXT19) X(ID_CHECKBOX36) \
    X(ID_CHECKBOX35) X(ID_CHECKBOX34) X(ID_CHECKBOX33) X(ID_CHECKBOX32) X(ID_CHECKBOX31) X(ID_CHECKBOX30) \
    X(ID_CHECKBOX29) X(ID_CHECKBOX28) X(ID_CHECKBOX27) X(ID_CHECKBOX26) X(ID_CHECKBOX25) X(ID_CHECKBOX24) \
    X(ID_CHECKBOX23) X(ID_CHECKBOX22) X(ID_CHECKBOX21) X(ID_CHECKBOX20) X(ID_CHECKBOX19) X(ID_CHECKBOX18) \
    X(ID_CHECKBOX17) X(ID_CHECKBOX16) X(ID_CHECKBOX15) X(ID_CHECKBOX14) X(ID_CHECKBOX13) X(ID_CHECKBOX12) \
    X(ID_CHECKBOX11) X(ID_CHECKBOX10) X(ID_CHECKBOX9) X(ID_CHECKBOX8) X(ID_CHECKBOX7) X(ID_CHECKBOX6) \
    X(ID_CHECKBOX5) X(ID_BUTTON29) X(ID_BUTTON30) X(ID_PANEL6) X(ID_STATICTEXT61) X(ID_TEXTCTRL59) \
    X(ID_STATICTEXT64) X(ID_TEXTCTRL60) X(ID_STATICTEXT62) X(ID_TEXTCTRL61) X(ID_STATICTEXT63) \
    X(ID_TEXTCTRL62) X(ID_STATICLINE3) X(ID_TEXTCTRL17) X(ID_STATICTEXT71) X(ID_BUTTON32) X(ID_TEXTCTRL67) \
    X(ID_STATICTEXT114) X(ID_CHOICE9) X(ID_STATICTEXT72) X(ID_CHOICE7) X(ID_STATICTEXT31) X(ID_CHOICE12) \
    X(ID_STATICTEXT111) X(ID_STATICLINE4) X(ID_TEXTCTRL49) X(ID_STATICTEXT75) X(ID_TEXTCTRL66) \
    X(ID_STATICTEXT76) X(ID_BUTTON21) X(ID_STATICLINE11) X(ID_BUTTON18) X(ID_TEXTCTRL50) \
    X(ID_STATICTEXT57) X(ID_TEXTCTRL51) X(ID_BUTTON19) X(ID_TEXTCTRL56) X(ID_STATICTEXT58) \
    X(ID_TEXTCTRL57) X(ID_BUTTON20) X(ID_TEXTCTRL58) X(ID_STATICTEXT60) X(ID_CHECKBOX4) X(ID_BUTTON25) \
    X(ID_PANEL2) X(ID_CHOICE4) X(ID_STATICTEXT18) X(ID_TEXTCTRL11) X(ID_STATICTEXT16) X(ID_CHOICE3) \
    X(ID_STATICTEXT17) X(ID_CHOICE10) X(ID_STATICTEXT34) X(ID_CHOICE13) X(ID_STATICTEXT112) \
    X(ID_STATICLINE14) X(ID_STATICTEXT20) X(ID_TEXTCTRL13) X(ID_BUTTON6) X(ID_STATICTEXT21) \
    X(ID_TEXTCTRL14) X(ID_STATICTEXT22) X(ID_TEXTCTRL15) X(ID_STATICTEXT23) X(ID_TEXTCTRL16) \
    X(ID_STATICTEXT25) X(ID_TEXTCTRL18) X(ID_STATICTEXT26) X(ID_TEXTCTRL19) X(ID_STATICTEXT28) \
    X(ID_TEXTCTRL20) X(ID_CHECKBOX1) X(ID_STATICLINE15) X(ID_STATICTEXT73) X(ID_TEXTCTRL21) \
    X(ID_STATICTEXT29) X(ID_TEXTCTRL46) X(ID_STATICTEXT74) X(ID_TEXTCTRL65) X(ID_STATICTEXT56) \
    X(ID_TEXTCTRL64) X(ID_BUTTON24) X(ID_STATICLINE16) X(ID_STATICTEXT7) X(ID_TEXTCTRL23) X(ID_BUTTON15) \
    X(ID_TEXTCTRL24) X(ID_BUTTON16) X(ID_TEXTCTRL45) X(ID_BUTTON17) X(ID_STATICTEXT77) X(ID_TEXTCTRL12) \
    X(ID_STATICLINE12) X(ID_STATICTEXT69) X(ID_PANEL4) X(ID_GRID1) X(ID_BUTTON7) X(ID_PANEL5) X(ID_GRID2) \
    X(ID_BUTTON11) X(ID_PANEL3) X(ID_STATICTEXT35) X(ID_TEXTCTRL30) X(ID_STATICTEXT33) X(ID_TEXTCTRL26) \
    X(ID_STATICTEXT36) X(ID_TEXTCTRL27) X(ID_STATICTEXT37) X(ID_TEXTCTRL28) X(ID_STATICTEXT38) \
    X(ID_TEXTCTRL29) X(ID_STATICTEXT39) X(ID_TEXTCTRL31) X(ID_STATICTEXT40) X(ID_TEXTCTRL32) \
    X(ID_STATICTEXT41) X(ID_TEXTCTRL33) X(ID_STATICTEXT42) X(ID_TEXTCTRL34) X(ID_STATICTEXT43) \
    X(ID_TEXTCTRL35) X(ID_STATICTEXT44) X(ID_TEXTCTRL36) X(ID_STATICTEXT45) X(ID_TEXTCTRL37) \
    X(ID_STATICTEXT46) X(ID_TEXTCTRL38) X(ID_STATICTEXT47) X(ID_TEXTCTRL39) X(ID_STATICTEXT48) \
    X(ID_TEXTCTRL40) X(ID_STATICTEXT49) X(ID_TEXTCTRL41) X(ID_CHOICE6) X(ID_STATICTEXT52) X(ID_CHOICE5) \
    X(ID_STATICTEXT50) X(ID_STATICTEXT53) X(ID_TEXTCTRL42) X(ID_STATICTEXT54) X(ID_TEXTCTRL43) \
    X(ID_STATICTEXT59) X(ID_TEXTCTRL48) X(ID_BUTTON12) X(ID_TEXTCTRL44) X(ID_STATICTEXT65) \
    X(ID_TEXTCTRL54) X(ID_BUTTON13) X(ID_TEXTCTRL52) X(ID_STATICTEXT66) X(ID_TEXTCTRL55) X(ID_BUTTON14) \
    X(ID_TEXTCTRL53) X(ID_STATICTEXT67) X(ID_CHECKBOX3) X(ID_BUTTON10) X(ID_STATICLINE1) X(ID_STATICTEXT1) \
    X(ID_TEXTCTRL22) X(ID_STATICTEXT2) X(ID_STATICLINE7) X(ID_STATICTEXT24) X(ID_BUTTON4) X(ID_COMBOBOX1) \
    X(ID_STATICTEXT51) X(ID_COMBOBOX2) X(ID_BUTTON1) X(ID_BUTTON8) X(ID_BUTTON2) X(ID_STATICLINE8) \
    X(ID_STATICTEXT55) X(ID_STATICTEXT32) X(ID_TEXTCTRL47) X(ID_STATICTEXT70) X(ID_TEXTCTRL63) \
    X(ID_BUTTON22) X(ID_BUTTON23) X(ID_STATICLINE9) X(ID_STATICLINE10) X(ID_STATICTEXT30) X(ID_BUTTON9) \
    X(ID_CHECKBOX2) X(ID_STATICLINE6) X(ID_BUTTON3) X(ID_TIMER1) X(ID_TIMER2)
// clang-format on

class keltoDialog : public wxDialog {
  public:
    keltoDialog(wxWindow *parent, wxWindowID id = wxID_ANY);
    ~keltoDialog() override;

    // What the reader threads received, waiting for the GUI thread; declared before the readers, so
    // that it outlives them.
    ReceivedMailbox received{ReceivedItemsMax};
    Serial serial;       // the board's serial port
    UdpServer udpServer; // frames from network sources
    // Poll ticks since the last frame received over the serial port.
    int ticksSinceFrame = 0;
    // Bit 0 set while the debug console is open.
    int consoleOn = 0;

    // Left column.
    wxStaticText *StaticText6;
    wxTextCtrl *TextCtrlRemarks;
    wxStaticText *StaticText12;
    wxTextCtrl *TextCtrlResult;
    wxStaticLine *StaticLine5;
    wxNotebook *Notebook1;
    wxStaticLine *StaticLine1;

    // "DiscrCtrls".
    wxPanel *Panel1;
    wxStaticText *StaticText15;
    wxTextCtrl *TextCtrlDiscrLastEvent;
    wxStaticText *StaticText68;
    wxTextCtrl *TextCtrlDiscrEvId;
    wxStaticLine *StaticLine2;
    wxChoice *ChoiceDiscrType;
    wxStaticText *StaticText5;
    wxTextCtrl *TextCtrlDiscrOffset;
    wxStaticText *StaticText27;
    wxButton *ButtonDiscrCtrls;
    wxChoice *ChoiceDiscrDataType;
    wxStaticText *StaticText3;
    wxChoice *ChoiceDiscrDataSize;
    wxStaticText *StaticText4;
    wxChoice *ChoiceDiscrEncoding;
    wxStaticText *StaticText110;
    wxStaticLine *StaticLine18;
    wxStaticText *StaticText113;
    wxStaticLine *StaticLine13;
    wxStaticText *StaticText14;
    wxTextCtrl *TextCtrlDiscrValue0;
    wxStaticText *StaticText13;
    wxTextCtrl *TextCtrlDiscrValue1;
    wxStaticText *StaticText11;
    wxTextCtrl *TextCtrlDiscrMask;
    wxStaticText *StaticText8;
    wxTextCtrl *TextCtrlDiscrMin;
    wxStaticText *StaticText9;
    wxTextCtrl *TextCtrlDiscrMax;
    wxStaticText *StaticText10;
    wxTextCtrl *TextCtrlDiscrIncrement;
    wxStaticLine *StaticLine19;
    wxRadioBox *RadioBoxCycling;
    wxButton *ButtonDiscrAddSection;
    wxStaticLine *StaticLine17;
    wxStaticText *StaticText109;
    wxButton *ButtonMaskClear;
    wxButton *ButtonMaskSet;
    wxButton *ButtonMaskInvert;
    wxStaticText *StaticTextMaskBit[32]; // index = bit number
    wxCheckBox *CheckBoxMaskBit[32];
    wxButton *ButtonToMask;
    wxButton *ButtonFromMask;

    // "NumCtrls".
    wxPanel *PanelNumCtrls;
    wxStaticText *StaticText61;
    wxTextCtrl *TextCtrlNumLastEvent;
    wxStaticText *StaticText64;
    wxTextCtrl *TextCtrlNumEvId;
    wxStaticText *StaticText62;
    wxTextCtrl *TextCtrlNumEventFilter;
    wxStaticText *StaticText63;
    wxTextCtrl *TextCtrlNumCurrentValue;
    wxStaticLine *StaticLine3;
    wxTextCtrl *TextCtrlNumOffset;
    wxStaticText *StaticText71;
    wxButton *ButtonNumCtrls;
    wxTextCtrl *TextCtrlNumControlId;
    wxStaticText *StaticTextNumControlId;
    wxChoice *ChoiceNumDataType;
    wxStaticText *StaticText72;
    wxChoice *ChoiceNumDataSize;
    wxStaticText *StaticText31;
    wxChoice *ChoiceNumEncoding;
    wxStaticText *StaticText111;
    wxStaticLine *StaticLine4;
    wxTextCtrl *TextCtrlNumFactor;
    wxStaticText *StaticText75;
    wxTextCtrl *TextCtrlNumZeroOffset;
    wxStaticText *StaticText76;
    wxButton *ButtonNumAddSection;
    wxStaticLine *StaticLine11;
    wxButton *ButtonNumDeviceMax;
    wxTextCtrl *TextCtrlNumDeviceMax;
    wxStaticText *StaticText57;
    wxTextCtrl *TextCtrlNumSimMax;
    wxButton *ButtonNumDevCenter;
    wxTextCtrl *TextCtrlNumDevCenter;
    wxStaticText *StaticText58;
    wxTextCtrl *TextCtrlNumSimMin;
    wxButton *ButtonNumDeviceMin;
    wxTextCtrl *TextCtrlNumDeviceMin;
    wxStaticText *StaticText60;
    wxCheckBox *CheckBoxNumHasCenter;
    wxButton *ButtonNumCalculate;

    // "Indication".
    wxPanel *Panel2;
    wxChoice *ChoiceIndicType;
    wxStaticText *StaticText18;
    wxTextCtrl *TextCtrlIndicOffset;
    wxStaticText *StaticText16;
    wxChoice *ChoiceIndicDataType;
    wxStaticText *StaticText17;
    wxChoice *ChoiceIndicDataSize;
    wxStaticText *StaticText34;
    wxChoice *ChoiceIndicEncoding;
    wxStaticText *StaticText112;
    wxStaticLine *StaticLine14;
    wxStaticText *StaticText20;
    wxTextCtrl *TextCtrlIndicSection;
    wxButton *ButtonIndicAddSection;
    wxStaticText *StaticText21;
    wxTextCtrl *TextCtrlIndicDevice;
    wxStaticText *StaticText22;
    wxTextCtrl *TextCtrlIndicPosition;
    wxStaticText *StaticText23;
    wxTextCtrl *TextCtrlIndicLength;
    wxStaticText *StaticText25;
    wxTextCtrl *TextCtrlIndicFactor;
    wxStaticText *StaticText26;
    wxTextCtrl *TextCtrlIndicZeroOffset;
    wxStaticText *StaticText28;
    wxTextCtrl *TextCtrlIndicMask;
    wxCheckBox *CheckBoxLeadingZeroes;
    wxStaticLine *StaticLine15;
    wxStaticText *StaticText73;
    wxTextCtrl *TextCtrlIndicMax;
    wxStaticText *StaticText29;
    wxTextCtrl *TextCtrlIndicSimMax;
    wxStaticText *StaticText74;
    wxTextCtrl *TextCtrlIndicMin;
    wxStaticText *StaticText56;
    wxTextCtrl *TextCtrlIndicSimMin;
    wxButton *ButtonIndicCalculate;
    wxStaticLine *StaticLine16;
    wxStaticText *StaticText7;
    wxTextCtrl *TextCtrlPrepared1;
    wxButton *ButtonValue1;
    wxTextCtrl *TextCtrlPrepared2;
    wxButton *ButtonValue2;
    wxTextCtrl *TextCtrlPrepared3;
    wxButton *ButtonValue3;
    wxStaticText *StaticText77;
    wxTextCtrl *TextCtrlIndicTestData;
    wxStaticLine *StaticLine12;
    wxStaticText *StaticText69;

    // "AlphNum Indic" and "Discrete Indic".
    wxPanel *Panel4;
    wxGrid *GridAlphNum;
    wxButton *ButtonAlphNumClear;
    wxPanel *Panel5;
    wxGrid *GridDiscrete;
    wxButton *ButtonDiscreteClear;

    // "Axes".
    wxPanel *PanelAxes;
    wxStaticText *StaticTextAxis[AxisCount]; // index = axis number
    wxTextCtrl *TextCtrlAxisValue[AxisCount];
    wxChoice *ChoiceDatarefType;
    wxStaticText *StaticText52;
    wxChoice *ChoiceAxis;
    wxStaticText *StaticText50;
    wxStaticText *StaticText53;
    wxTextCtrl *TextCtrlDataref;
    wxStaticText *StaticText54;
    wxTextCtrl *TextCtrlAxisSection;
    wxStaticText *StaticText59;
    wxTextCtrl *TextCtrlAxisIndex;
    wxButton *ButtonAxisDeviceMax;
    wxTextCtrl *TextCtrlAxisDeviceMax;
    wxStaticText *StaticText65;
    wxTextCtrl *TextCtrlAxisSimMax;
    wxButton *ButtonAxisDevCenter;
    wxTextCtrl *TextCtrlAxisDevCenter;
    wxStaticText *StaticText66;
    wxTextCtrl *TextCtrlAxisSimMin;
    wxButton *ButtonAxisDeviceMin;
    wxTextCtrl *TextCtrlAxisDeviceMin;
    wxStaticText *StaticText67;
    wxCheckBox *CheckBoxAxisHasCenter;
    wxButton *ButtonAxisAddSection;

    // Device column.
    wxStaticText *StaticText1;
    wxTextCtrl *TextCtrlDevice;
    wxStaticText *StaticTextStatus;
    wxStaticLine *StaticLine7;
    wxStaticText *StaticText24;
    wxButton *ButtonRefreshList;
    wxComboBox *ComboBoxPort;
    wxStaticText *StaticText51;
    wxComboBox *ComboBoxBaudrate;
    wxButton *ButtonOpen;
    wxButton *ButtonReset;
    wxButton *ButtonClose;
    wxStaticLine *StaticLine8;
    wxStaticText *StaticText55;
    wxStaticText *StaticText32;
    wxTextCtrl *TextCtrlUdpPort;
    wxStaticText *StaticText70;
    wxTextCtrl *TextCtrlIdFilter;
    wxButton *ButtonUdpStart;
    wxButton *ButtonUdpStop;
    wxStaticLine *StaticLine9;
    wxStaticLine *StaticLine10;
    wxStaticText *StaticText30;
    wxButton *ButtonConsole;
    wxCheckBox *CheckBoxInputsOnly;
    wxStaticLine *StaticLine6;
    wxButton *ButtonQuit;

    // The 20 ms poll timer, running for the dialog's life, and the 500 ms reset pulse.
    wxTimer TimerPoll;
    wxTimer TimerReset;

#define KELTO_DECLARE_ID(name) static const long name;
    KELTO_DIALOG_IDS(KELTO_DECLARE_ID)
#undef KELTO_DECLARE_ID

    // One slice of what the reader threads received, shown in the order it arrived: true when items
    // are still waiting.
    bool ShowReceived();

    // The comment block's helpers: the length in characters of the longest line of a multi-line text
    // control (0 without lines), and a line of count copies of c ended by "\r\n" ("\r\n" alone for a
    // count of 0 or less), appended at the end of a text control.
    int LongestLineLength(wxTextCtrl *text);
    void AppendCharLine(wxTextCtrl *text, char c, int count);

    void RefreshPortList();
    void SaveSettings();
    void LoadSettings();
    void UpdateDiscrFields();
    void DisableDiscrFields();
    void EnableIndicFields();
    void DisableIndicFields();
    int UpdateIndicFields();

  private:
    wxSizer *BuildLeftColumn();
    wxPanel *BuildDiscrCtrlsPage(wxNotebook *book);
    wxPanel *BuildNumCtrlsPage(wxNotebook *book);
    wxPanel *BuildIndicationPage(wxNotebook *book);
    wxPanel *BuildAlphNumPage(wxNotebook *book);
    wxPanel *BuildDiscreteIndicPage(wxNotebook *book);
    wxPanel *BuildAxesPage(wxNotebook *book);
    wxSizer *BuildDeviceColumn();
    void BindHandlers();
    void HighlightAxis(int selected);
    void SetMaskBits(bool (*change)(bool));
    void AppendCommentBlock(bool placeholderTest);
    void OnFirstShow(wxShowEvent &event);

    // What a sizing walk measures: everything as the dialog is built, the number fields' widest values
    // again as it first shows.
    enum class Measure { All, WidestValues };
    static bool FitControls(wxWindow *parent, Measure measure);
    void FitPages();
    static wxFont SwissFont(wxFontWeight weight, const wxString &face = wxEmptyString);
    static wxFont HeadingFont();
    // The items of the data choices of all three pages.
    template <class Item> using ItemTexts = wxString[ChoiceCount<Item>()];
    static const ItemTexts<DataType> &DataTypeItems();
    static const ItemTexts<DataSize> &DataSizeItems();
    static const ItemTexts<Encoding> &EncodingItems();

    void OnChoiceDiscrTypeSelect(wxCommandEvent &event);
    void OnButtonDiscrCtrlsClick(wxCommandEvent &event);
    void OnDataChoiceSelect(wxCommandEvent &event);
    void OnButtonDiscrAddSectionClick(wxCommandEvent &event);
    void OnButtonMaskClearClick(wxCommandEvent &event);
    void OnButtonMaskSetClick(wxCommandEvent &event);
    void OnButtonMaskInvertClick(wxCommandEvent &event);
    void OnButtonToMaskClick(wxCommandEvent &event);
    void OnButtonFromMaskClick(wxCommandEvent &event);
    void OnButtonNumCtrlsClick(wxCommandEvent &event);
    void OnButtonNumAddSectionClick(wxCommandEvent &event);
    void OnButtonNumDeviceMaxClick(wxCommandEvent &event);
    void OnButtonNumDevCenterClick(wxCommandEvent &event);
    void OnButtonNumDeviceMinClick(wxCommandEvent &event);
    void OnCheckBoxNumHasCenterClick(wxCommandEvent &event);
    void OnButtonNumCalculateClick(wxCommandEvent &event);
    void OnChoiceIndicTypeSelect(wxCommandEvent &event);
    void OnButtonIndicAddSectionClick(wxCommandEvent &event);
    void OnCheckBoxLeadingZeroesClick(wxCommandEvent &event);
    void OnButtonIndicCalculateClick(wxCommandEvent &event);
    void OnButtonValue1Click(wxCommandEvent &event);
    void OnButtonValue2Click(wxCommandEvent &event);
    void OnButtonValue3Click(wxCommandEvent &event);
    void OnClearOutputsClick(wxCommandEvent &event);
    void OnChoiceDatarefTypeSelect(wxCommandEvent &event);
    void OnChoiceAxisSelect(wxCommandEvent &event);
    void OnButtonAxisDeviceMaxClick(wxCommandEvent &event);
    void OnButtonAxisDevCenterClick(wxCommandEvent &event);
    void OnButtonAxisDeviceMinClick(wxCommandEvent &event);
    void OnCheckBoxAxisHasCenterClick(wxCommandEvent &event);
    void OnButtonAxisAddSectionClick(wxCommandEvent &event);
    void OnNotebook1PageChanged(wxNotebookEvent &event);
    void OnButtonRefreshListClick(wxCommandEvent &event);
    void OnButtonOpenClick(wxCommandEvent &event);
    void OnButtonResetClick(wxCommandEvent &event);
    void OnButtonCloseClick(wxCommandEvent &event);
    void OnButtonUdpStartClick(wxCommandEvent &event);
    void OnButtonUdpStopClick(wxCommandEvent &event);
    void OnButtonConsoleClick(wxCommandEvent &event);
    void OnButtonQuitClick(wxCommandEvent &event);
    void OnTimerPollTrigger(wxTimerEvent &event);
    void OnTimerResetTrigger(wxTimerEvent &event);
    void OnIdleShowReceived(wxIdleEvent &event);

    void SetStatus(LinkStatus status);
    DisplayContext CurrentDisplayContext() const;
    void ApplyDisplay(const FrameDisplay &display);
    void ShowPosted(const PostedItem &posted, const DisplayContext &context);
    TestData CurrentTestData() const;
    void MirrorAlphNumGrid();
    void MirrorDiscreteGrid();

    DropReport droppedReport;
};

// A control's text as the number module reads it (UTF-8).
std::string Utf8(const wxString &text);
// A control's text in the C library's multibyte encoding of the user's locale, as a port name or test
// data for a board; empty when it cannot be converted. And back, for bytes a board sent.
std::string LocaleBytes(const wxString &text);
wxString FromLocaleBytes(const std::string &bytes);
// One console line, with its colours: visible only while the debug console is open.
void PrintConsoleLine(const ConsoleLine &line);

// The reader threads' callbacks (DataCallback): they take the bytes into their road's frame buffer
// and post the frames to the dialog's mailbox.
int OnSerialData(const char *data, int length);
int OnUdpData(const char *data, int length);

// Program-wide state of the dialog, all zero at program start.
extern wxCheckBox *MaskBitCheckBoxes[32];         // the mask calculator's boxes, index = bit number
extern wxTextCtrl *AxisValueTextCtrls[AxisCount]; // the Axes page's value fields, index = axis number
// Poll gate: 0 port closed, above 1 ticks left before polling starts, 1 polling.
extern int PollCountdown;
extern char LedFrame[LedFrameSize];           // "{LED" + 64 payload characters + "}" + NUL
extern char SevenSegFrame[SevenSegFrameSize]; // "{7SG" + 128 payload characters + "}" + NUL
extern int SelectedPage;                      // index of the notebook page shown
extern keltoDialog *DialogInstance;
extern int PollTick; // position in the 10-tick poll cycle
extern char SerialFrameBuf[FrameBufferSize];
extern int SerialFrameLen;
extern char UdpFrameBuf[FrameBufferSize];
extern int UdpFrameLen;
