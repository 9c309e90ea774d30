// The helper's live board road end to end: the real dialog (under Xvfb), the real Serial on a
// pseudo-terminal with an emulated board at its other end, and UDP datagrams on the loopback address.
// Buttons and timer ticks are real events sent to the dialog; the poll timer is stopped so that the
// tests count its ticks themselves.
#include "board_emu.h"
#include "com_ports.h"
#include "helper_dialog_test.h"
#include "helper_udp_port.h"
#include "screenshots.h"
#include "test_support.h"
#include "udp_sender.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/stattext.h>

using test_support::capture;
using test_support::read_text;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the GUI thread's events (what the reader threads posted, the reset timer) until done() holds
// or the time is up; whether it holds.
bool SettleUntil(const std::function<bool()> &done, int timeoutMs = 3000) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        wxYield();
        if (done()) return true;
        if (Clock::now() > end) return false;
        wxMilliSleep(2);
    }
}

void Pump(int ms) {
    SettleUntil([] { return false; }, ms);
}

class HelperLive : public HelperProgramTest {
  protected:
    void SetUp() override {
        HelperProgramTest::SetUp();
        dialog->TimerPoll.Stop();
        // The console lines are the tests' window into what the helper prints.
        Click("ID_BUTTON9");
        ASSERT_TRUE(board.open((dir.path() / "COM7").string())) << board.last_error();
    }

    // The program ends (and, when again, starts anew with what it saved).
    void Restart(bool again = true) {
        delete dialog;
        dialog = again ? new keltoDialog(nullptr, wxID_ANY) : nullptr;
    }

    void SetText(const char *name, const wxString &text) { Text(name)->SetValue(text); }
    wxString Status() { return Find<wxStaticText>("ID_STATICTEXT2")->GetLabel(); }
    wxColour StatusColour() { return Find<wxStaticText>("ID_STATICTEXT2")->GetForegroundColour(); }
    void Page(int page) {
        ShowPage(page);
        ASSERT_EQ(page, SelectedPage);
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; i++) {
            wxTimerEvent event(dialog->TimerPoll);
            dialog->ProcessWindowEvent(event);
        }
    }
    // Opens the board's port and runs the 49 waiting ticks: the next tick is the first active one.
    void OpenPort() {
        dialog->ComboBoxPort->SetValue(board.port_name());
        Click("ID_BUTTON1");
        ASSERT_EQ(PollStartCountdown, PollCountdown);
        Tick(PollStartCountdown - 1);
        ASSERT_EQ(1, PollCountdown);
    }
    // Active ticks up to and including the next detection tick.
    void TickToDetection() {
        do
            Tick();
        while (PollTick != 0);
    }
    std::string GridCell(wxGrid *grid, int row, int col) {
        return std::string(grid->GetCellValue(row, col).utf8_str());
    }

    board_emu board;
};

TEST_F(HelperLive, OpenWaitsFortyNineTicksThenAsksForTheDeviceEveryTenthTickOnDiscrCtrls) {
    capture out(1);
    OpenPort();
    EXPECT_EQ("Disconnected", Status());
    EXPECT_FALSE(Enabled("ID_BUTTON1"));
    EXPECT_TRUE(Enabled("ID_BUTTON2"));
    EXPECT_TRUE(Enabled("ID_BUTTON8"));
    EXPECT_FALSE(Enabled("ID_COMBOBOX1"));
    // The waiting ticks wrote nothing (the reader thread's reset pulse takes a second anyway).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ("", board.received());

    for (int cycle = 0; cycle < 3; cycle++)
        TickToDetection();
    ASSERT_TRUE(SettleUntil(
        [&] { return board.count(board_frame_kind::det) >= 3 && Value("ID_TEXTCTRL22") == "5"; }));
    EXPECT_EQ("{DET}{DET}{DET}", board.received());
    EXPECT_EQ("Connected", Status());
    EXPECT_EQ(wxColour(0, 176, 0), StatusColour());

    std::string text = out.text();
    std::string port = board.port_name();
    EXPECT_NE(std::string::npos, text.find("Port " + port + " opened at 115200\n")) << text;
    EXPECT_NE(std::string::npos, text.find("{DET}\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nACK\nDevice detect response: {F05}\n")) << text;
}

TEST_F(HelperLive, TestFramesByPageMirroredInTheGrids) {
    OpenPort();
    board.set_det_answer("");
    Page(PageIndication);
    Choose("ID_CHOICE4", 0); // numeric
    SetText("ID_TEXTCTRL14", "3");
    SetText("ID_TEXTCTRL15", "2");
    SetText("ID_TEXTCTRL16", "4");
    SetText("ID_TEXTCTRL12", "12345");

    uint64_t since = board.next_seq();
    TickToDetection(); // frame ticks first unless the cycle was at its end
    std::vector<board_frame> frames;
    ASSERT_TRUE(SettleUntil([&] {
        frames = board.frames();
        return board.count(board_frame_kind::det) >= 1;
    }));
    int seg = 0, led = 0;
    for (const board_frame &f : frames) {
        if (f.seq < since) continue;
        if (f.kind == board_frame_kind::seg7) {
            seg++;
            ASSERT_EQ(128u, f.payload.size());
            EXPECT_EQ("1234", f.payload.substr(98, 4));
            EXPECT_EQ(std::string(98, ' '), f.payload.substr(0, 98));
        }
        if (f.kind == board_frame_kind::led) {
            led++;
            EXPECT_EQ(std::string(64, '0'), f.payload);
        }
    }
    EXPECT_EQ(seg, led);
    EXPECT_GE(seg, 1);
    // The 7-segment frame goes first in each tick, and nothing but the frames reaches the board.
    EXPECT_EQ(board_frame_kind::seg7, frames.front().kind);
    EXPECT_EQ("", board.stray());
    wxGrid *alph = Find<wxGrid>("ID_GRID1");
    EXPECT_EQ("1", GridCell(alph, 12, 2));
    EXPECT_EQ("4", GridCell(alph, 12, 5));
    EXPECT_EQ(" ", GridCell(alph, 12, 6));

    // Discrete test data on page "Discrete Indic": only LED frames, mirrored in the grid.
    Choose("ID_CHOICE4", 1);
    SetText("ID_TEXTCTRL15", "12");
    SetText("ID_TEXTCTRL12", "3");
    Page(PageDiscrete);
    board.clear();
    uint64_t before7 = board.count(board_frame_kind::seg7);
    Tick(3);
    ASSERT_TRUE(SettleUntil([&] {
        auto last = board.latest(board_frame_kind::led);
        return last && last->payload[12] == '1';
    }));
    EXPECT_EQ(before7, board.count(board_frame_kind::seg7));
    wxGrid *disc = Find<wxGrid>("ID_GRID2");
    EXPECT_EQ("1", GridCell(disc, 1, 2));
    EXPECT_EQ("0", GridCell(disc, 1, 3));
    EXPECT_EQ("", GridCell(disc, 6, 4));

    // "Clear outputs" clears both payloads; the test data comes back at the next tick.
    Page(PageAlphNum);
    Click("ID_BUTTON7");
    EXPECT_EQ(std::string(128, ' '), std::string(SevenSegFrame + 4, 128));
    EXPECT_EQ(std::string(64, '0'), std::string(LedFrame + 4, 64));
    EXPECT_EQ("1", GridCell(alph, 12, 2)); // the grid waits for the next frame tick
    Tick(2);                               // one of them a frame tick
    EXPECT_EQ(" ", GridCell(alph, 12, 2));
    EXPECT_EQ('1', LedFrame[4 + 12]);
}

TEST_F(HelperLive, StatusFollowsTheBoard) {
    board.set_det_answer("");
    OpenPort();
    Page(PageAlphNum);
    // 19 silent active ticks leave "Disconnected" alone; a frame says "Connected"; 20 more say it again.
    Tick(5);
    board.press(18);
    ASSERT_TRUE(SettleUntil([&] { return Status() == "Connected"; }));
    Tick(SilentTicksDisconnected - 1);
    EXPECT_EQ("Connected", Status());
    Tick();
    EXPECT_EQ("Disconnected", Status());
    EXPECT_EQ(wxColour(128, 128, 0), StatusColour());

    // The board is unplugged: every write fails, "Comm.Error" in red, and the next tick writes again.
    board.vanish();
    Tick();
    EXPECT_EQ("Comm.Error", Status());
    EXPECT_EQ(wxColour(255, 0, 0), StatusColour());
    dialog->ticksSinceFrame = 0;
    Tick(SilentTicksDisconnected + 2);
    EXPECT_EQ("Comm.Error", Status()); // failing ticks do not count as silence
}

// A board that keeps sending while "Close" is pressed: the reader's last block and the frames still
// waiting for the window are shown after the click, and none of them may say "Connected" again on a
// closed port, nor restart the watchdog. They still show, as they always did.
TEST_F(HelperLive, CloseWhileTheBoardSendsStaysDisconnected) {
    capture out(1);
    board.set_chatter("{8012}", 5);
    OpenPort();
    ASSERT_TRUE(SettleUntil([&] { return Status() == "Connected"; }));
    Click("ID_BUTTON2");
    dialog->ticksSinceFrame = 7;
    Pump(500);
    const std::string soon = Utf8(Status());
    const wxColour soonColour = StatusColour();
    Pump(1000);
    const std::string text = out.text();
    EXPECT_EQ("Disconnected", soon);
    EXPECT_EQ(wxColour(128, 128, 0), soonColour);
    EXPECT_EQ("Disconnected", Utf8(Status()));
    EXPECT_EQ(wxColour(128, 128, 0), StatusColour());
    EXPECT_EQ(7, dialog->ticksSinceFrame);
    EXPECT_EQ("18", Value("ID_TEXTCTRL10"));
    EXPECT_NE(std::string::npos, text.find("{8012}  18\n"));

    // The port opened again says "Connected" with its first frame.
    OpenPort();
    ASSERT_TRUE(SettleUntil([&] { return Status() == "Connected"; }));
    EXPECT_EQ(wxColour(0, 176, 0), StatusColour());
}

TEST_F(HelperLive, EventsByPageInArrivalOrder) {
    capture out(1);
    OpenPort();
    board.press(18);
    ASSERT_TRUE(SettleUntil([&] { return Value("ID_TEXTCTRL10") == "18"; }));
    EXPECT_EQ("{8012}", Value("ID_TEXTCTRL25"));

    // Every frame reaches the page once and in order, also when the frames come split.
    std::vector<wxString> seen;
    wxTextCtrl *evId = Find<wxTextCtrl>("ID_TEXTCTRL10");
    evId->Bind(wxEVT_TEXT, [&](wxCommandEvent &e) {
        seen.push_back(e.GetString());
        e.Skip();
    });
    std::string burst;
    std::vector<wxString> sent;
    for (int id = 1; id <= 60; id++) {
        burst += board_emu::event_text(8, id, 0, 4);
        sent.push_back(wxString::Format("%d", id));
    }
    board.send_raw(burst.substr(0, 101));
    board.send_raw(burst.substr(101));
    ASSERT_TRUE(SettleUntil([&] { return seen.size() >= sent.size(); }));
    EXPECT_EQ(sent, seen);

    // Numeric events on "NumCtrls", with and without the event filter; "DiscrCtrls" keeps its fields.
    Page(PageNumCtrls);
    board.send_frame("A0050123");
    ASSERT_TRUE(SettleUntil([&] { return Value("ID_TEXTCTRL62") == "291"; })); // "Current value"
    EXPECT_EQ("5", Value("ID_TEXTCTRL60"));
    EXPECT_EQ("{A0050123}", Value("ID_TEXTCTRL59"));
    SetText("ID_TEXTCTRL61", "7");
    board.send_frame("A0070124");
    ASSERT_TRUE(SettleUntil([&] { return Value("ID_TEXTCTRL60") == "7"; }));
    EXPECT_EQ("292", Value("ID_TEXTCTRL62"));
    board.send_frame("A0050125");
    ASSERT_TRUE(SettleUntil([&] { return Value("ID_TEXTCTRL60") == "5"; }));
    EXPECT_EQ("-----", Value("ID_TEXTCTRL62"));
    EXPECT_EQ("60", Value("ID_TEXTCTRL10"));

    // 1200 characters, then a run of "}": the status, no event.
    Page(PageDiscrCtrls);
    board.send_raw("{" + std::string(1200, '7') + "}}}");
    board.send_frame("8013");
    ASSERT_TRUE(SettleUntil([&] { return Value("ID_TEXTCTRL10") == "19"; }));
    EXPECT_EQ("{8013}", Value("ID_TEXTCTRL25"));

    std::string text = out.text();
    EXPECT_NE(std::string::npos, text.find("{8012}  18\n")) << text;
    EXPECT_NE(std::string::npos, text.find("{A0050123}  5   291\n")) << text;
}

TEST_F(HelperLive, UdpFramesWithTheIdFilter) {
    // A port that is no port refuses to start, as one that cannot be bound.
    for (const char *text : {"70000", "0", "-1", "port"}) {
        SetText("ID_TEXTCTRL47", text);
        Click("ID_BUTTON22");
        EXPECT_TRUE(Enabled("ID_BUTTON22")) << text;
        EXPECT_EQ(nullptr, dialog->udpServer.sock) << text;
    }
    int port = 0;
    // Another test may take the port between the probe and the start: try again.
    for (int attempt = 0; attempt < 5 && Enabled("ID_BUTTON22"); attempt++) {
        port = FreeUdpPort();
        SetText("ID_TEXTCTRL47", wxString::Format("%d", port));
        Click("ID_BUTTON22");
    }
    ASSERT_FALSE(Enabled("ID_BUTTON22"));
    EXPECT_FALSE(Enabled("ID_TEXTCTRL47"));
    EXPECT_TRUE(Enabled("ID_BUTTON23"));

    SetText("ID_TEXTCTRL63", "10");
    ASSERT_TRUE(udp_send_loopback(port, "{0A812}", 7));
    ASSERT_TRUE(SettleUntil([&] { return Value("ID_TEXTCTRL25") == "{0A812}"; }));
    EXPECT_EQ("10", Value("ID_TEXTCTRL22"));
    EXPECT_EQ("18", Value("ID_TEXTCTRL10"));
    EXPECT_EQ(0x7F000001u, dialog->udpServer.peerAddress.host);
    EXPECT_EQ("Disconnected", Status()); // the UDP road never says "Connected"

    // The default filter 0 ignores it; a run of "}" and frames without a source id leave no trace.
    SetText("ID_TEXTCTRL63", "0");
    std::string noise = std::string(2000, '}') + "{5}{ZZ812}{0A813}";
    ASSERT_TRUE(udp_send_loopback(port, noise.data(), (int)noise.size()));
    Page(PageNumCtrls);
    ASSERT_TRUE(udp_send_loopback(port, "{00A12340005}", 13));
    ASSERT_TRUE(SettleUntil([&] { return Value("ID_TEXTCTRL60") == "4660"; }));
    EXPECT_EQ("5", Value("ID_TEXTCTRL62"));
    EXPECT_EQ("0", Value("ID_TEXTCTRL22"));
    EXPECT_EQ("{0A812}", Value("ID_TEXTCTRL25"));

    Click("ID_BUTTON23");
    EXPECT_TRUE(Enabled("ID_BUTTON22"));
    EXPECT_TRUE(Enabled("ID_TEXTCTRL47"));
    EXPECT_FALSE(Enabled("ID_BUTTON23"));
    EXPECT_EQ(nullptr, dialog->udpServer.sock);
}

TEST_F(HelperLive, SettingsSavedAfterOpenAndLoadedAtTheNextStart) {
    EXPECT_EQ("Select port", dialog->ComboBoxPort->GetValue());
    EXPECT_EQ("115200", dialog->ComboBoxBaudrate->GetValue());
    // A port that cannot be opened saves nothing; nor does a rate that is no number.
    capture out(1);
    dialog->ComboBoxPort->SetValue((dir.path() / "nothing").string());
    Click("ID_BUTTON1");
    EXPECT_EQ(0, PollCountdown);
    EXPECT_TRUE(Enabled("ID_BUTTON1"));
    dialog->ComboBoxPort->SetValue(board.port_name());
    dialog->ComboBoxBaudrate->SetValue("fast");
    Click("ID_BUTTON1");
    EXPECT_EQ(0, PollCountdown);
    EXPECT_TRUE(Enabled("ID_BUTTON1"));
    std::string text = out.text();
    EXPECT_NE(std::string::npos,
              text.find("Could not open port " + (dir.path() / "nothing").string() + "\n"));
    EXPECT_NE(std::string::npos, text.find("Could not open port " + board.port_name() + "\n"));
    EXPECT_FALSE(wxFileExists((dir.path() / ".TarvikConfigHelper").string()));
    dialog->ComboBoxBaudrate->SetValue("115200");
    OpenPort();
    Click("ID_BUTTON2");
    Restart();
    EXPECT_EQ(board.port_name(), dialog->ComboBoxPort->GetValue());
    EXPECT_EQ("115200", dialog->ComboBoxBaudrate->GetValue());
    EXPECT_NE(std::string::npos, read_text(dir.path() / ".TarvikConfigHelper").find("SerialPort="));
}

TEST_F(HelperLive, QuitWithAndWithoutAnOpenPort) {
    {
        capture out(1);
        Click("ID_BUTTON3");
        EXPECT_EQ("Program closed\n", out.text());
    }
    Restart();
    dialog->TimerPoll.Stop();
    Click("ID_BUTTON9");
    SetText("ID_TEXTCTRL47", wxString::Format("%d", FreeUdpPort()));
    Click("ID_BUTTON22");
    capture out(1);
    OpenPort();
    Click("ID_BUTTON8"); // a reset pulse still running
    Click("ID_BUTTON3");
    EXPECT_FALSE(dialog->TimerReset.IsRunning());
    EXPECT_EQ(nullptr, dialog->udpServer.sock);
    EXPECT_EQ(SYS_NO_HANDLE, dialog->serial.readerThread);
    std::string port = board.port_name();
    std::string text = out.text();
    size_t closed = text.find("Port " + port + " closed\n"), end = text.find("Program closed\n");
    ASSERT_NE(std::string::npos, closed) << text;
    EXPECT_EQ(text.size() - 15, end) << text;
    EXPECT_LT(closed, end);
}

// "Refresh list" refills the list under an open port: the port's name stays in the field, for "Close",
// for "Quit" and for the settings that the next start shows.
TEST_F(HelperLive, RefreshListWhileOpenKeepsThePortName) {
    const std::string port = board.port_name();
    {
        capture out(1);
        OpenPort();
        Click("ID_BUTTON4");
        EXPECT_EQ(port, dialog->ComboBoxPort->GetValue());
        Click("ID_BUTTON2");
        EXPECT_NE(std::string::npos, out.text().find("Port " + port + " closed\n")) << out.text();
    }
    capture out(1);
    OpenPort();
    Click("ID_BUTTON4");
    Click("ID_BUTTON3");
    EXPECT_NE(std::string::npos, out.text().find("Port " + port + " closed\n")) << out.text();
    Restart();
    EXPECT_EQ(port, dialog->ComboBoxPort->GetValue());
}

TEST_F(HelperLive, ResetHoldsDtrLowForHalfASecondAndCloseEndsThePulse) {
    OpenPort();
    Pump(1200); // the reader thread's own pulse at the start is over
    capture out(1);
    Click("ID_BUTTON8");
    EXPECT_EQ(PollStartCountdown, PollCountdown);
    EXPECT_EQ("Disconnected", Status());
    auto pressed = Clock::now();
    // A pseudo-terminal has no DTR line: the results say so, and the timing is the timer's.
    ASSERT_TRUE(SettleUntil([&] { return !dialog->TimerReset.IsRunning(); }));
    auto held = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed).count();
    EXPECT_GE(held, 450);
    EXPECT_LT(held, 1500);
    std::string text = out.text();
    size_t off = text.find("DTR off result:"), on = text.find("DTR on result:");
    EXPECT_NE(std::string::npos, off) << text;
    EXPECT_LT(off, on) << text;

    // "Close" during a pulse: the pulse never ends on a closed (or a reopened) port.
    capture again(1);
    Click("ID_BUTTON8");
    Click("ID_BUTTON2");
    EXPECT_FALSE(dialog->TimerReset.IsRunning());
    Pump(700);
    EXPECT_EQ(std::string::npos, again.text().find("DTR on result:"));
}

TEST_F(HelperLive, ConsoleOffPrintsNothingAndInputsOnlyStillCounts) {
    capture out(1);
    Click("ID_BUTTON9"); // off
    EXPECT_FALSE(Enabled("ID_CHECKBOX2"));
    OpenPort();
    TickToDetection();
    ASSERT_TRUE(SettleUntil([&] { return Value("ID_TEXTCTRL22") == "5"; }));
    Click("ID_BUTTON9"); // on
    Check("ID_CHECKBOX2", true);
    Click("ID_BUTTON9"); // off: the box keeps its mark, disabled
    EXPECT_TRUE(Find<wxCheckBox>("ID_CHECKBOX2")->IsChecked());
    Click("ID_BUTTON9"); // on again
    board.press(18);
    ASSERT_TRUE(SettleUntil([&] { return Value("ID_TEXTCTRL10") == "18"; }));
    TickToDetection();
    board.bang();
    board.press(19);
    ASSERT_TRUE(SettleUntil([&] { return Value("ID_TEXTCTRL10") == "19"; }));
    std::string text = out.text();
    EXPECT_EQ("{8012}  18\n{8013}  19\n", text.substr(text.find("{8012}"))) << text;
    EXPECT_EQ(std::string::npos, text.find("opened at")) << text;
}

TEST_F(HelperLive, CloseBoxStopsTheReadersBeforeTheDialogGoes) {
    int port = FreeUdpPort();
    SetText("ID_TEXTCTRL47", wxString::Format("%d", port));
    Click("ID_BUTTON22");
    OpenPort();
    board.set_chatter("{8012}!{A0050123}", 5);
    std::atomic<bool> sending{true};
    std::thread network([&] {
        while (sending) {
            udp_send_loopback(port, "{00812}", 7);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    ASSERT_TRUE(SettleUntil([&] { return Status() == "Connected" && Value("ID_TEXTCTRL22") == "0"; }));
    // The close box: the toolkit's own handling, then the dialog goes while both roads still deliver.
    dialog->Close(true);
    Restart(false);
    EXPECT_EQ(nullptr, DialogInstance);
    Pump(100);
    sending = false;
    network.join();
}

// The pages this road fills, as a user sees them, drawn and unlike each other; kept beside the build
// for a look.
TEST_F(HelperLive, ScreenshotsOfTheLivePages) {
    OpenPort();
    Page(PageIndication);
    Choose("ID_CHOICE4", 0);
    SetText("ID_TEXTCTRL14", "15");
    SetText("ID_TEXTCTRL15", "0");
    SetText("ID_TEXTCTRL16", "8");
    SetText("ID_TEXTCTRL12", "-12.45 7");
    Tick(2);
    Choose("ID_CHOICE4", 1);
    for (int led : {0, 3, 12, 63}) {
        SetText("ID_TEXTCTRL15", wxString::Format("%d", led));
        SetText("ID_TEXTCTRL12", "1");
        Tick();
    }
    TickToDetection();
    ASSERT_TRUE(SettleUntil([&] { return Status() == "Connected"; }));
    dialog->Move(0, 0);
    dialog->Raise();
    std::vector<wxString> files;
    for (int page : {PageAlphNum, PageDiscrete}) {
        Page(page);
        Tick();
        Pump(300);
        files.push_back(wxString::Format("%s/live-page%d.png", TARVIK_SCREENSHOT_DIR, page));
        ASSERT_TRUE(TakeScreenshot(dialog, files.back()));
    }
    EXPECT_TRUE(PicturesShowDistinctPages(files));
}

TEST_F(HelperLive, RefreshListShowsThePortsOfThisMachine) {
    char lines[2048] = "";
    int n = EnumerateComPorts(lines, sizeof lines);
    dialog->ComboBoxPort->Append("stale");
    Click("ID_BUTTON4");
    EXPECT_EQ((unsigned)n, dialog->ComboBoxPort->GetCount());
    std::string listed;
    for (unsigned i = 0; i < dialog->ComboBoxPort->GetCount(); i++)
        listed += std::string(dialog->ComboBoxPort->GetString(i).utf8_str()) + "\n";
    EXPECT_EQ(n ? std::string(lines) : "", listed);
}

} // namespace
