// A flood on the helper's live road: the real dialog in its modal loop (under Xvfb), the real Serial on a
// pseudo-terminal written as fast as it takes, UDP datagrams on loopback as fast as a socket sends them,
// and a megabyte of "}" (each one replays the last frame). Meanwhile a user clicks: the clicks are real
// X input (XTest), the close box is what a window manager sends. Every click is timed from the moment it
// was planned, so a GUI thread too busy to run the script counts against it. A sender never outlives
// its test: it stops at a deadline of its own, and when resident memory runs away; a window that stops
// answering ends the test program after a while, rather than leave it hanging.
#include "board_emu.h"
#include "helper_dialog_test.h"
#include "helper_udp_port.h"
#include "test_support.h"
#include "udp_sender.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer keeps freed memory aside to catch late uses, 256 MB of it by default: what a flood
// frees would count as growth.
extern "C" const char *__asan_default_options() {
    return "quarantine_size_mb=16";
}
#endif

namespace {

using Clock = std::chrono::steady_clock;

long Ms(Clock::duration d) {
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// What the flood may add to the resident memory of the whole test program (toolkit and sanitizer
// runtimes included); past the hard limit the senders stop at once, so that a helper that keeps
// everything cannot take the machine down.
const long GrowthBoundKb = 128 * 1024;
const long GrowthHardLimitKb = 1024 * 1024;
// No sender runs longer than this, whatever becomes of the test.
const int SenderDeadlineMs = 12000;
// A modal loop that has not ended this long after it began never will in good time.
const int GiveUpMs = 20000;

// The senders and the memory watch of one test.
class Flood {
  public:
    ~Flood() { Stop(); }

    // body runs again and again until the flood stops (or it returns false).
    void Start(std::function<bool()> body) {
        senders_.emplace_back([this, body] {
            auto deadline = Clock::now() + std::chrono::milliseconds(SenderDeadlineMs);
            while (!stop_ && !stopSenders_ && Clock::now() < deadline && body()) {
            }
        });
    }
    // The resident memory from now on; and the GUI thread, which must have come back within GiveUpMs
    // (the test program ends otherwise: the GUI thread alone could report it, and it is stuck).
    void Watch() {
        baseKb_ = ResidentKb();
        auto giveUp = Clock::now() + std::chrono::milliseconds(GiveUpMs);
        watch_ = std::thread([this, giveUp] {
            while (!stop_) {
                long grown = ResidentKb() - baseKb_;
                peakGrowthKb_ = std::max(peakGrowthKb_.load(), grown);
                if (grown > GrowthHardLimitKb && !stopSenders_) {
                    fprintf(stderr, "resident memory grew by %ld kB: the flood stops\n", grown);
                    stopSenders_ = true;
                }
                if (Clock::now() > giveUp) {
                    fprintf(stderr, "the window did not answer within %d ms: the test gives up\n", GiveUpMs);
                    fflush(stderr);
                    _exit(1);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void Stop() {
        stop_ = true;
        for (std::thread &t : senders_)
            if (t.joinable()) t.join();
        if (watch_.joinable()) watch_.join();
    }
    long PeakGrowthKb() const { return peakGrowthKb_; }

  private:
    std::atomic<bool> stop_{false}, stopSenders_{false};
    std::vector<std::thread> senders_;
    std::thread watch_;
    long baseKb_ = 0;
    std::atomic<long> peakGrowthKb_{0};
};

// What a window manager sends to a window whose close box was clicked.
bool SendCloseBox(const char *title) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; i++) {
            char *name = nullptr;
            if (XFetchName(display, children[i], &name) && name) {
                if (strcmp(name, title) == 0) found = children[i];
                XFree(name);
            }
        }
        XFree(children);
    }
    if (found) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = found;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, found, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    return found != 0;
}

// Steps run one after the other on the GUI thread by a 10 ms timer inside the dialog's modal loop, each
// planned a given time after the one before it was planned (the first: after the start) and, when it
// has a condition, not before that is seen to hold. A step runs late when the GUI thread was busy
// elsewhere: the steps after it are still planned as if it had not.
class Script : public wxTimer {
  public:
    // The step's index.
    size_t After(int ms, std::function<void()> run, std::function<bool()> ready = nullptr) {
        steps_.push_back({ms, std::move(run), std::move(ready), {}});
        return steps_.size() - 1;
    }
    void Begin() {
        lastPlanned_ = Clock::now();
        Start(10);
    }
    Clock::time_point Planned(size_t step) const { return steps_[step].planned; }
    void Notify() override {
        while (next_ < steps_.size()) {
            Step &s = steps_[next_];
            auto now = Clock::now(), due = lastPlanned_ + std::chrono::milliseconds(s.ms);
            if (now < due || (s.ready && !s.ready())) return;
            // A condition seen to hold only now makes now the plan.
            s.planned = s.ready ? std::max(due, now) : due;
            lastPlanned_ = s.planned;
            next_++;
            s.run();
        }
    }

  private:
    struct Step {
        int ms;
        std::function<void()> run;
        std::function<bool()> ready;
        Clock::time_point planned;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
    Clock::time_point lastPlanned_;
};

class HelperFlood : public HelperProgramTest {
  protected:
    void SetUp() override {
        HelperProgramTest::SetUp();
        dialog->Move(0, 0);
        ASSERT_TRUE(board.open((dir.path() / "COM7").string())) << board.last_error();
    }
    void TearDown() override {
        flood.Stop();
        HelperProgramTest::TearDown();
    }

    bool SettleUntil(const std::function<bool()> &done, int timeoutMs) {
        auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() > end) return false;
            wxYield();
            wxMilliSleep(2);
        }
        return true;
    }
    wxString StatusLabel() { return Find<wxStaticText>("ID_STATICTEXT2")->GetLabel(); }

    // The board's port, open and answering (the reader thread's reset pulse is over).
    void OpenPort() {
        dialog->ComboBoxPort->SetValue(board.port_name());
        Click("ID_BUTTON1");
        ASSERT_TRUE(SettleUntil([&] { return StatusLabel() == "Connected"; }, 5000));
    }
    int StartUdp() {
        int port = 0;
        for (int attempt = 0; attempt < 5 && Enabled("ID_BUTTON22"); attempt++) {
            port = FreeUdpPort();
            Type("ID_TEXTCTRL47", std::to_string(port).c_str());
            Click("ID_BUTTON22");
        }
        EXPECT_FALSE(Enabled("ID_BUTTON22"));
        return port;
    }

    // In the dialog's modal loop: the flood starts (body runs on a sender thread until the flood
    // stops), then come a click on "All set" and the end of the dialog, by a click on "Quit" or by the
    // close box, each timed from when it was planned. The end comes once readyToEnd holds (or after
    // 10 s); beforeEnd runs just before. The dialog goes then, with what it showed noted in maskBits.
    void FloodClickThenEnd(
        std::function<bool()> body, bool closeBox, const std::function<void()> &beforeEnd = [] {},
        const std::function<bool()> &readyToEnd = [] { return true; }) {
        wxButton *allSet = Find<wxButton>("ID_BUTTON27");
        wxButton *quit = Find<wxButton>("ID_BUTTON3");
        allSet->Bind(wxEVT_BUTTON, [&](wxCommandEvent &e) {
            clicked = Clock::now();
            e.Skip();
        });
        wxUIActionSimulator sim;
        Script script;
        auto centre = [](wxWindow *w) { return w->GetScreenRect().GetPosition() + w->GetSize() / 2; };
        script.After(0, [&] {
            flood.Watch();
            flood.Start(body);
        });
        script.After(1500, [&] { sim.MouseMove(centre(allSet)); });
        size_t click = script.After(300, [&] { sim.MouseClick(); });
        auto endAtTheLatest = Clock::now() + std::chrono::milliseconds(12000);
        script.After(
            1200,
            [&] {
                beforeEnd();
                if (!closeBox) sim.MouseMove(centre(quit));
            },
            [&] { return readyToEnd() || Clock::now() > endAtTheLatest; });
        size_t end = script.After(300, [&] {
            if (closeBox)
                closeBoxSent = SendCloseBox("TARVIK Config Helper 0.3.0");
            else
                sim.MouseClick();
        });
        // The loop still runs but the end was missed: the test ends all the same.
        script.After(5000, [&] { dialog->EndModal(wxID_CANCEL); });
        // The debug console, open: it tells of the dropped items.
        test_support::capture out(1);
        script.Begin();
        dialog->ShowModal();
        auto ended = Clock::now();
        console = out.text();
        script.Stop();
        flood.Stop();
        clickMs = clicked == Clock::time_point() ? -1 : Ms(clicked - script.Planned(click));
        endMs = Ms(ended - script.Planned(end));
        maskBits = Bits();
        highWater = dialog->received.HighWater();
        dropped = dialog->received.Dropped();
        delete dialog;
        dialog = nullptr;
    }

    void ExpectAnsweredInTime() {
        fprintf(stderr, "click %ld ms, end %ld ms, memory +%ld kB, waiting at most %zu, dropped %llu\n",
                clickMs, endMs, flood.PeakGrowthKb(), highWater, (unsigned long long)dropped);
        EXPECT_GE(clickMs, 0) << "the click on \"All set\" was never acted on";
        EXPECT_LT(clickMs, 500);
        EXPECT_EQ(0xFFFFFFFFu, maskBits);
        EXPECT_GE(endMs, 0);
        EXPECT_LT(endMs, 1000);
        EXPECT_LT(flood.PeakGrowthKb(), GrowthBoundKb);
        EXPECT_LE(highWater, (size_t)ReceivedItemsMax);
        EXPECT_GT(dropped, 0u) << "no flood: nothing had to be dropped";
        // A line for the dropped items at most once a second, never one for each.
        size_t lines = 0;
        for (size_t at = 0; (at = console.find(" received items dropped\n", at)) != std::string::npos; at++)
            lines++;
        EXPECT_GE(lines, 1u);
        EXPECT_LE(lines, 5u);
    }

    board_emu board;
    Flood flood;
    Clock::time_point clicked;
    long clickMs = -1, endMs = -1;
    std::string console;
    uint32_t maskBits = 0;
    size_t highWater = 0;
    uint64_t dropped = 0;
    bool closeBoxSent = false;
};

TEST_F(HelperFlood, UdpAtFullRateTheWindowAnswersAndQuitEndsIt) {
    int port = StartUdp();
    udp_loopback_source source(port);
    ASSERT_TRUE(source.ready());
    std::atomic<int> sent{0};
    auto flood = [&] {
        char datagram[16];
        snprintf(datagram, sizeof datagram, "{008%02X}", sent++ & 0xFF);
        return source.send(datagram, (int)strlen(datagram)) >= 0;
    };
    FloodClickThenEnd(flood, false);
    ExpectAnsweredInTime();
    EXPECT_GT(sent.load(), 10000);
}

TEST_F(HelperFlood, PtyAtFullRateTheWindowAnswersAndTheCloseBoxEndsIt) {
    OpenPort();
    std::string burst;
    for (int id = 1; id <= 700; id++)
        burst += board_emu::event_text(8, id, 0, 4);
    std::atomic<long> sent{0};
    // A write that the helper does not take within a second (its port closed) ends the flood.
    auto flood = [&] {
        sent += (long)burst.size();
        return board.send_raw(burst);
    };
    FloodClickThenEnd(flood, true);
    EXPECT_TRUE(closeBoxSent);
    ExpectAnsweredInTime();
    EXPECT_GT(sent.load(), 1000000);
}

TEST_F(HelperFlood, AMegabyteOfBracesShowsTheNewestFrameAndQuitEndsIt) {
    OpenPort();
    std::atomic<bool> written{false};
    auto flood = [&] {
        const std::string braces(64 * 1024, '}');
        written = board.send_raw("{8012}");
        for (int i = 0; i < 16 && written; i++)
            written = board.send_raw(braces);
        written = written && board.send_raw("{8013}");
        return false;
    };
    wxString shownAtEnd;
    // The end waits for the frame after the braces: a slow machine takes its time to write them.
    FloodClickThenEnd(
        flood, false, [&] { shownAtEnd = Value("ID_TEXTCTRL10"); },
        [&] { return written && Value("ID_TEXTCTRL10") == "19"; });
    ExpectAnsweredInTime();
    EXPECT_TRUE(written);
    // The frame after the braces is the newest: it is shown, whatever was left out before it.
    EXPECT_EQ("19", shownAtEnd);
}

} // namespace
