// keltoDialog: the helper's one modal dialog. This file holds the control IDs, the program-wide
// globals, the top-level layout, the event bindings, the timers and the constructor's last steps;
// each notebook page and the device column are built in a dialog_<page>.cpp of their own.
#include "dialog.h"
#include "debug_console.h"
#include "dialog_controls.h"

#include <algorithm>
#include <cstring>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxCheckBox *MaskBitCheckBoxes[32];
wxTextCtrl *AxisValueTextCtrls[AxisCount];
int PollCountdown;
char LedFrame[LedFrameSize];
char SevenSegFrame[SevenSegFrameSize];
int SelectedPage;
keltoDialog *DialogInstance;
int PollTick;
char SerialFrameBuf[FrameBufferSize];
int SerialFrameLen;
char UdpFrameBuf[FrameBufferSize];
int UdpFrameLen;

#define KELTO_DEFINE_ID(name) const long keltoDialog::name = wxNewId();
KELTO_DIALOG_IDS(KELTO_DEFINE_ID)
#undef KELTO_DEFINE_ID

keltoDialog::keltoDialog(wxWindow *parent, wxWindowID) {
    Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);

    wxFlexGridSizer *top = new wxFlexGridSizer(0, 1, 0, 0);
    wxFlexGridSizer *row = new wxFlexGridSizer(0, 4, 0, 0);
    row->Add(BuildLeftColumn(), 1, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP, 0);

    wxFlexGridSizer *bookCell = new wxFlexGridSizer(0, 1, 0, 0);
    Notebook1 = new wxNotebook(this, ID_NOTEBOOK1, wxDefaultPosition, wxDefaultSize, 0, _T("ID_NOTEBOOK1"));
    Notebook1->AddPage(BuildDiscrCtrlsPage(Notebook1), _("DiscrCtrls"), false);
    Notebook1->AddPage(BuildNumCtrlsPage(Notebook1), _("NumCtrls"), false);
    Notebook1->AddPage(BuildIndicationPage(Notebook1), _("Indication"), false);
    Notebook1->AddPage(BuildAlphNumPage(Notebook1), _("AlphNum Indic"), false);
    Notebook1->AddPage(BuildDiscreteIndicPage(Notebook1), _("Discrete Indic"), false);
    Notebook1->AddPage(BuildAxesPage(Notebook1), _("Axes"), false);
    bookCell->Add(Notebook1, 1, wxALL | wxEXPAND, 5);
    row->Add(bookCell, 1, wxALL | wxEXPAND, 0);

    StaticLine1 = NewLine(this, IDN(ID_STATICLINE1), wxLI_VERTICAL, wxSize(-1, 10));
    row->Add(StaticLine1, 1, wxALL | wxEXPAND, 5);
    row->Add(BuildDeviceColumn(), 1, wxTOP | wxRIGHT | wxBOTTOM | wxALIGN_CENTER, 8);
    top->Add(row, 1, wxALL | wxEXPAND, 0);
    FitControls(this, Measure::All);
    FitPages();
    SetSizer(top);

    TimerPoll.SetOwner(this, ID_TIMER1);
    TimerPoll.Start(20, false);
    TimerReset.SetOwner(this, ID_TIMER2);
    top->Fit(this);
    top->SetSizeHints(this);
    Bind(wxEVT_SHOW, &keltoDialog::OnFirstShow, this);

    BindHandlers();

    // The last steps: what the generated layout cannot say.
    for (int bit = 0; bit < 32; ++bit)
        MaskBitCheckBoxes[bit] = CheckBoxMaskBit[bit];
    for (int axis = 0; axis < AxisCount; ++axis)
        AxisValueTextCtrls[axis] = TextCtrlAxisValue[axis];
    SetTitle(_("TARVIK Config Helper 0.3.0"));
    SetStatus(LinkStatus::Disconnected);
    ticksSinceFrame = 0;
    RefreshPortList();
    LoadSettings();
    DialogInstance = this;
    UpdateDiscrFields();
    UpdateIndicFields();
    // The test payloads start as 128 blanks and 64 "0"; the poll timer writes each frame's header and
    // closing brace before it sends the frame.
    std::memset(SevenSegFrame, ' ', SevenSegSendSize);
    std::memset(LedFrame, '0', LedSendSize);
    ButtonReset->Disable();
    TimerReset.Stop();
    consoleOn = 0;
    ChoiceAxis->SetSelection(0);
    HighlightAxis(0);
    GridAlphNum->AutoSizeColumns(true);
    GridDiscrete->AutoSizeColumns(true);
    Notebook1->Refresh();
    udpServer.SetCallback(OnUdpData);
}

// The close box ends the dialog without "Quit"'s steps, possibly with the port open or the UDP receiver
// running: their reader threads reach the dialog through DialogInstance, so they are stopped and waited
// for first, before anything of the dialog goes. Destruction saves no settings.
keltoDialog::~keltoDialog() {
    TimerReset.Stop();
    TimerPoll.Stop();
    udpServer.Stop();
    serial.Close();
    DebugConsoleEnd();
    if (DialogInstance == this) DialogInstance = nullptr;
}

wxSizer *keltoDialog::BuildLeftColumn() {
    wxFlexGridSizer *column = new wxFlexGridSizer(0, 1, 0, 0);
    StaticText6 = NewLabel(this, IDN(ID_STATICTEXT6), _("Remarks"));
    column->Add(StaticText6, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlRemarks = NewText(this, IDN(ID_TEXTCTRL2), wxSize(284, 64),
                              _("Some comment (remove all to omit comments)"), wxTE_MULTILINE);
    column->Add(TextCtrlRemarks, 1, wxALL | wxALIGN_CENTER, 5);
    StaticText12 = NewLabel(this, IDN(ID_STATICTEXT12), _("Result section for ini file"));
    column->Add(StaticText12, 1, wxALL | wxALIGN_CENTER, 5);
    TextCtrlResult = NewText(this, IDN(ID_TEXTCTRL7), wxSize(282, 407), wxEmptyString, wxTE_MULTILINE);
    column->Add(TextCtrlResult, 1, wxALL | wxEXPAND, 5);
    StaticLine5 = NewLine(this, IDN(ID_STATICLINE5));
    column->Add(StaticLine5, 1, wxALL | wxALIGN_CENTER, 5);
    return column;
}

void keltoDialog::BindHandlers() {
    Bind(wxEVT_CHOICE, &keltoDialog::OnChoiceDiscrTypeSelect, this, ID_CHOICE2);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonDiscrCtrlsClick, this, ID_BUTTON31);
    Bind(wxEVT_CHOICE, &keltoDialog::OnDataChoiceSelect, this, ID_CHOICE1);
    Bind(wxEVT_CHOICE, &keltoDialog::OnDataChoiceSelect, this, ID_CHOICE8);
    Bind(wxEVT_CHOICE, &keltoDialog::OnDataChoiceSelect, this, ID_CHOICE11);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonDiscrAddSectionClick, this, ID_BUTTON5);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonMaskClearClick, this, ID_BUTTON26);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonMaskSetClick, this, ID_BUTTON27);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonMaskInvertClick, this, ID_BUTTON28);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonToMaskClick, this, ID_BUTTON29);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonFromMaskClick, this, ID_BUTTON30);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonNumCtrlsClick, this, ID_BUTTON32);
    Bind(wxEVT_CHOICE, &keltoDialog::OnDataChoiceSelect, this, ID_CHOICE9);
    Bind(wxEVT_CHOICE, &keltoDialog::OnDataChoiceSelect, this, ID_CHOICE12);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonNumAddSectionClick, this, ID_BUTTON21);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonNumDeviceMaxClick, this, ID_BUTTON18);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonNumDevCenterClick, this, ID_BUTTON19);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonNumDeviceMinClick, this, ID_BUTTON20);
    Bind(wxEVT_CHECKBOX, &keltoDialog::OnCheckBoxNumHasCenterClick, this, ID_CHECKBOX4);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonNumCalculateClick, this, ID_BUTTON25);
    Bind(wxEVT_CHOICE, &keltoDialog::OnChoiceIndicTypeSelect, this, ID_CHOICE4);
    Bind(wxEVT_CHOICE, &keltoDialog::OnDataChoiceSelect, this, ID_CHOICE3);
    Bind(wxEVT_CHOICE, &keltoDialog::OnDataChoiceSelect, this, ID_CHOICE13);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonIndicAddSectionClick, this, ID_BUTTON6);
    Bind(wxEVT_CHECKBOX, &keltoDialog::OnCheckBoxLeadingZeroesClick, this, ID_CHECKBOX1);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonIndicCalculateClick, this, ID_BUTTON24);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonValue1Click, this, ID_BUTTON15);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonValue2Click, this, ID_BUTTON16);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonValue3Click, this, ID_BUTTON17);
    Bind(wxEVT_BUTTON, &keltoDialog::OnClearOutputsClick, this, ID_BUTTON7);
    Bind(wxEVT_BUTTON, &keltoDialog::OnClearOutputsClick, this, ID_BUTTON11);
    Bind(wxEVT_CHOICE, &keltoDialog::OnChoiceDatarefTypeSelect, this, ID_CHOICE6);
    Bind(wxEVT_CHOICE, &keltoDialog::OnChoiceAxisSelect, this, ID_CHOICE5);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonAxisDeviceMaxClick, this, ID_BUTTON12);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonAxisDevCenterClick, this, ID_BUTTON13);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonAxisDeviceMinClick, this, ID_BUTTON14);
    Bind(wxEVT_CHECKBOX, &keltoDialog::OnCheckBoxAxisHasCenterClick, this, ID_CHECKBOX3);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonAxisAddSectionClick, this, ID_BUTTON10);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &keltoDialog::OnNotebook1PageChanged, this, ID_NOTEBOOK1);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonRefreshListClick, this, ID_BUTTON4);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonOpenClick, this, ID_BUTTON1);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonResetClick, this, ID_BUTTON8);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonCloseClick, this, ID_BUTTON2);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonUdpStartClick, this, ID_BUTTON22);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonUdpStopClick, this, ID_BUTTON23);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonConsoleClick, this, ID_BUTTON9);
    Bind(wxEVT_BUTTON, &keltoDialog::OnButtonQuitClick, this, ID_BUTTON3);
    Bind(wxEVT_TIMER, &keltoDialog::OnTimerPollTrigger, this, ID_TIMER1);
    Bind(wxEVT_TIMER, &keltoDialog::OnTimerResetTrigger, this, ID_TIMER2);
    Bind(wxEVT_IDLE, &keltoDialog::OnIdleShowReceived, this);
}

// The page shown decides where received events go and which test frames the poll timer sends.
void keltoDialog::OnNotebook1PageChanged(wxNotebookEvent &) {
    TextCtrlNumControlId->Disable();
    StaticTextNumControlId->Disable();
    SelectedPage = Notebook1->GetSelection();
}

std::string Utf8(const wxString &text) {
    return std::string(text.utf8_str());
}

namespace {

// One side of a control's least size: the layout's (negative where it leaves the side to the toolkit,
// whose size is then `toolkit()`), grown to `need` where that is more. A side left to the toolkit that
// needs no more than the toolkit gives stays the toolkit's.
template <class Toolkit> int GrownSide(int given, int need, Toolkit toolkit) {
    if (need < 0 || need <= (given >= 0 ? given : toolkit())) return given;
    return need;
}

} // namespace

// The layout's pixel sizes suit Windows' controls and fonts; other toolkits draw taller controls with
// wider padding. A control never gets less than the toolkit needs to show its items or its text, nor a
// number field less than its widest value needs: a number cut short reads as another number. Where the
// layout already asks for as much (as on Windows), it keeps its size. Whether any control grew.
bool keltoDialog::FitControls(wxWindow *parent, Measure measure) {
    bool grew = false;
    for (wxWindow *child : parent->GetChildren()) {
        if (FitControls(child, measure)) grew = true;
        if (wxNotebook *book = dynamic_cast<wxNotebook *>(child)) {
            // Tabs beyond the notebook's width would hide behind scroll arrows.
            int tabs = 0;
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                tabs += book->GetTextExtent(book->GetPageText(i)).x + 3 * book->GetCharWidth() + 12;
            const wxSize given = book->GetMinSize();
            if (tabs > given.x) {
                book->SetMinSize(wxSize(tabs, given.y));
                grew = true;
            }
            continue;
        }
        if ((!dynamic_cast<wxControl *>(child) && !dynamic_cast<wxGrid *>(child)) ||
            dynamic_cast<wxStaticText *>(child) || dynamic_cast<wxStaticLine *>(child))
            continue;
        wxTextCtrl *text = dynamic_cast<wxTextCtrl *>(child);
        if (text && text->IsMultiLine()) continue;
        const NumberWidth *number = text ? dynamic_cast<NumberWidth *>(text->GetClientObject()) : nullptr;
        wxSize need(-1, -1);
        if (measure == Measure::All) {
            need = child->GetBestSize();
            // A text field keeps the layout's width as long as its initial text shows in full, with a
            // digit to spare.
            if (text && !dynamic_cast<wxComboBox *>(child))
                need.x = TextFieldWidth(text, text->GetValue() + "0", text->GetFont());
        }
        if (number) need.x = std::max(need.x, TextFieldWidth(text, number->widest, number->font));
        const wxSize given = child->GetMinSize();
        const wxSize fit(GrownSide(given.x, need.x, [child] { return child->GetBestSize().x; }),
                         GrownSide(given.y, need.y, [child] { return child->GetBestSize().y; }));
        if (fit == given) continue;
        child->SetMinSize(fit);
        grew = true;
    }
    return grew;
}

// Each page's least size follows its controls'.
void keltoDialog::FitPages() {
    for (size_t i = 0; i < Notebook1->GetPageCount(); ++i) {
        wxWindow *page = Notebook1->GetPage(i);
        page->GetSizer()->SetSizeHints(page);
    }
}

// GTK tells the padding and frame of an entry only once the entry is shown, and short of them before: the
// number fields' widest values are measured again as the dialog shows, before it is drawn, and the layout
// follows them. Where the first measure held (Windows), nothing changes. The toolkit's sizes and the
// initial texts keep their first measure, which shows them whole: measured again, a shown GTK entry asks
// for 39 px of height where it draws its text in 27, and the dialog would only grow taller.
void keltoDialog::OnFirstShow(wxShowEvent &event) {
    event.Skip();
    if (!event.IsShown()) return;
    Unbind(wxEVT_SHOW, &keltoDialog::OnFirstShow, this);
    if (!FitControls(this, Measure::WidestValues)) return;
    FitPages();
    Notebook1->InvalidateBestSize();
    GetSizer()->SetSizeHints(this);
}

// The device column's fonts are 10-point Swiss ones, in the toolkit's face unless one is named.
wxFont keltoDialog::SwissFont(wxFontWeight weight, const wxString &face) {
    return wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, false, face);
}

wxFont keltoDialog::HeadingFont() {
    return SwissFont(wxFONTWEIGHT_BOLD, _T("Arial"));
}

const keltoDialog::ItemTexts<DataType> &keltoDialog::DataTypeItems() {
    static const wxString items[] = {_("Integer"), _("Unsigned Integer"), _("Float"), _("String")};
    return items;
}

const keltoDialog::ItemTexts<DataSize> &keltoDialog::DataSizeItems() {
    static const wxString items[] = {_("1"), _("2"), _("4"), _("8")};
    return items;
}

const keltoDialog::ItemTexts<Encoding> &keltoDialog::EncodingItems() {
    static const wxString items[] = {_("Normal"), _("BCD")};
    return items;
}
