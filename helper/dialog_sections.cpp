// The "Add ... section" buttons: each reads its page into a record, lets the section writer compose the
// section, appends the comment block made from "Remarks" at the end of "Result section for ini file"
// and the section after it, piece by piece. Nothing here ever replaces what the result text already
// holds.
#include "dialog.h"
#include "dialog_controls.h"
#include "sections.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

namespace {

void AppendPieces(wxTextCtrl *result, const SectionPieces &pieces) {
    for (const std::string &piece : pieces)
        result->AppendText(wxString::FromUTF8(piece));
}

} // namespace

// A line as the control reports it: one it wraps on screen counts as the control says, and the block
// quotes the same lines that its width is taken over. GetLineText gives a line without its break, also
// where the text holds "\r\n" (GTK's GetLineLength would count the "\r").
int keltoDialog::LongestLineLength(wxTextCtrl *text) {
    std::vector<std::string> lines;
    for (int line = 0; line < text->GetNumberOfLines(); ++line)
        lines.push_back(Utf8(text->GetLineText(line)));
    return ::LongestLineLength(lines);
}

void keltoDialog::AppendCharLine(wxTextCtrl *text, char c, int count) {
    text->AppendText(wxString::FromUTF8(CharLine(c, count)));
}

// The Remarks framed by two lines of '#' one character wider than the longest "# " line, ahead of a
// section; nothing when no line has a character, or, with the placeholder test on (every writer but
// the axis one), when the text still begins with the placeholder.
void keltoDialog::AppendCommentBlock(bool placeholderTest) {
    int width = LongestLineLength(TextCtrlRemarks);
    if (!HasCommentBlock(Utf8(TextCtrlRemarks->GetValue()), width, placeholderTest)) return;
    AppendCharLine(TextCtrlResult, '#', CommentFrameWidth(width));
    for (int line = 0; line < TextCtrlRemarks->GetNumberOfLines(); ++line)
        TextCtrlResult->AppendText(wxString::FromUTF8(CommentLine(Utf8(TextCtrlRemarks->GetLineText(line)))));
    AppendCharLine(TextCtrlResult, '#', CommentFrameWidth(width));
}

void keltoDialog::OnButtonDiscrAddSectionClick(wxCommandEvent &) {
    DiscreteControlPage page;
    page.evId = Utf8(TextCtrlDiscrEvId->GetValue());
    page.offset = Utf8(TextCtrlDiscrOffset->GetValue());
    page.dataType = Selected<DataType>(ChoiceDiscrDataType);
    page.dataSize = Selected<DataSize>(ChoiceDiscrDataSize);
    page.controlType = Selected<ControlType>(ChoiceDiscrType);
    page.value0 = Utf8(TextCtrlDiscrValue0->GetValue());
    page.value1 = Utf8(TextCtrlDiscrValue1->GetValue());
    page.min = Utf8(TextCtrlDiscrMin->GetValue());
    page.max = Utf8(TextCtrlDiscrMax->GetValue());
    page.increment = Utf8(TextCtrlDiscrIncrement->GetValue());
    page.mask = Utf8(TextCtrlDiscrMask->GetValue());
    page.encoding = Selected<Encoding>(ChoiceDiscrEncoding);
    page.cycling = Selected<Cycling>(RadioBoxCycling);
    SectionPieces section = DiscreteControlSectionBody(page);
    AppendCommentBlock(true);
    AppendPieces(TextCtrlResult, section);
}

void keltoDialog::OnButtonNumAddSectionClick(wxCommandEvent &) {
    NumericControlPage page;
    page.evId = Utf8(TextCtrlNumEvId->GetValue());
    page.offset = Utf8(TextCtrlNumOffset->GetValue());
    page.dataType = Selected<DataType>(ChoiceNumDataType);
    page.dataSize = Selected<DataSize>(ChoiceNumDataSize);
    page.controlId = Utf8(TextCtrlNumControlId->GetValue());
    page.factor = Utf8(TextCtrlNumFactor->GetValue());
    page.zeroOffset = Utf8(TextCtrlNumZeroOffset->GetValue());
    page.encoding = Selected<Encoding>(ChoiceNumEncoding);
    SectionPieces section = NumericControlSectionBody(page);
    AppendCommentBlock(true);
    AppendPieces(TextCtrlResult, section);
}

void keltoDialog::OnButtonIndicAddSectionClick(wxCommandEvent &) {
    IndicationPage page;
    page.indicType = Selected<IndicationType>(ChoiceIndicType);
    page.section = Utf8(TextCtrlIndicSection->GetValue());
    page.offset = Utf8(TextCtrlIndicOffset->GetValue());
    page.dataType = Selected<DataType>(ChoiceIndicDataType);
    page.dataSize = Selected<DataSize>(ChoiceIndicDataSize);
    page.encoding = Selected<Encoding>(ChoiceIndicEncoding);
    page.device = Utf8(TextCtrlIndicDevice->GetValue());
    page.position = Utf8(TextCtrlIndicPosition->GetValue());
    page.length = Utf8(TextCtrlIndicLength->GetValue());
    page.factor = Utf8(TextCtrlIndicFactor->GetValue());
    page.zeroOffset = Utf8(TextCtrlIndicZeroOffset->GetValue());
    page.mask = Utf8(TextCtrlIndicMask->GetValue());
    page.leadingZeroes = CheckBoxLeadingZeroes->GetValue();
    SectionPieces section = IndicationSectionBody(page);
    AppendCommentBlock(true);
    AppendPieces(TextCtrlResult, section);
}

// Bound to "Add axis section", which stays disabled: no user reaches it in this dialog.
void keltoDialog::OnButtonAxisAddSectionClick(wxCommandEvent &) {
    AxisPage page;
    page.datarefType = Selected<DatarefType>(ChoiceDatarefType);
    page.axis = ChoiceAxis->GetSelection();
    page.dataref = Utf8(TextCtrlDataref->GetValue());
    page.section = Utf8(TextCtrlAxisSection->GetValue());
    page.index = Utf8(TextCtrlAxisIndex->GetValue());
    page.deviceMax = Utf8(TextCtrlAxisDeviceMax->GetValue());
    page.devCenter = Utf8(TextCtrlAxisDevCenter->GetValue());
    page.deviceMin = Utf8(TextCtrlAxisDeviceMin->GetValue());
    page.simMax = Utf8(TextCtrlAxisSimMax->GetValue());
    page.simMin = Utf8(TextCtrlAxisSimMin->GetValue());
    page.hasCenter = CheckBoxAxisHasCenter->GetValue();
    SectionPieces section = AxisSectionBody(page);
    AppendCommentBlock(false);
    AppendPieces(TextCtrlResult, section);
}
