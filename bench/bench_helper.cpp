// The configuration helper measured in this process: the real dialog, shown on an X display (a virtual
// one in tools/bench), its event loop running as in the program, its Serial on a pseudo-terminal with
// an emulated board at the other end. Prints one JSON document on standard output; progress goes to
// standard error.
//
//   bench_helper [--seconds S] [--quick]
//
// 1. Frame latency: the board sends events ("{8iii}", 6 bytes, each id once per run) at 50 and at 200
//    events/s while page "DiscrCtrls" is shown, until the GUI thread updates "EvID(decimal)" with the
//    id (the control's text event): from the serial reader thread's hand-over of the block that holds
//    the frame (the helper's receive callback), and from the emulator's write of the frame, which
//    adds the time the frame waits in the reader's read. CLOCK_MONOTONIC throughout.
//    Events lost = sent minus shown.
// 2. CPU of the helper over a window, in per cent of one core: every thread of this process but the
//    benchmark's driver and the emulator (named "bench"), from /proc/self/task/*/stat. With no port
//    open; with the port open on "DiscrCtrls" (a "{DET}" every 200 ms, answered); on "Indication" with
//    test data (a 7-segment and an LED frame and 192 grid cells rewritten on nine ticks out of ten).
// 3. Memory: peak and current resident size (VmHWM, VmRSS).
// 4. A 115200-baud line at its limit: 1,920 events/s (six bytes each), measured as in 1, and whether
//    every event was shown, in order.
// 5. Floods, each for the same window (the 1 MB one until its last frame shows), on "DiscrCtrls": the
//    pseudo-terminal written as fast as the reader takes it, 1 MB of "}" after a frame (each one
//    replays the frame), datagrams on loopback as fast as one socket sends them. Items arriving
//    (frame ends and "!" that the reader threads took) and shown per second, dropped, the helper's CPU
//    and its peak resident size during the flood (VmHWM, reset before each).
#include "board_emu.h"
#include "debug_console.h"
#include "dialog.h"
#include "udp_sender.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char *DriverName = "bench";

// A 115200-baud line at its limit: 11,520 bytes a second with one stop bit, six bytes a frame.
const int LineRate = 1920;

// Send time and hand-over time of each event id (0: none outstanding); ids 1 to 4095 are the frame's
// three digits.
const int Ids = 4096;
std::atomic<uint64_t> SentAt[Ids], ReceivedAt[Ids];
// The reader thread's own: the frame being handed over.
std::string ReceivedText;

uint64_t NowUs();

// Stands between the Serial and the dialog's callback: notes when each frame reached the helper.
int TimedSerialData(const char *data, int length) {
    uint64_t now = NowUs();
    for (int i = 0; i < length; i++) {
        if (data[i] == '{')
            ReceivedText.clear();
        else if (data[i] != '}')
            ReceivedText += data[i];
        else if (ReceivedText.size() == 4) {
            long id = strtol(ReceivedText.c_str() + 1, nullptr, 16);
            if (id > 0 && id < Ids) ReceivedAt[id] = now;
        }
    }
    return OnSerialData(data, length);
}

// Items (frame ends and "!") that reached a reader thread's callback.
std::atomic<uint64_t> ArrivedItems{0};

uint64_t CountItems(const char *data, int length) {
    uint64_t n = 0;
    for (int i = 0; i < length; i++)
        n += data[i] == '}' || data[i] == '!';
    return n;
}

int CountedSerialData(const char *data, int length) {
    ArrivedItems += CountItems(data, length);
    return OnSerialData(data, length);
}

int CountedUdpData(const char *data, int length) {
    ArrivedItems += CountItems(data, length);
    return OnUdpData(data, length);
}

uint64_t NowUs() {
    return (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

void Note(const std::string &text) {
    fprintf(stderr, "bench_helper: %s\n", text.c_str());
}

std::string Fixed(double v, int decimals = 3) {
    char text[64];
    snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t rank = (size_t)std::ceil(q * (double)v.size());
    return v[rank == 0 ? 0 : std::min(rank, v.size()) - 1];
}

// CPU ticks of this process's threads, leaving out the benchmark's own.
long HelperTicks() {
    long ticks = 0;
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    while (dirent *e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        if (stat.compare(open + 1, close - open - 1, DriverName) == 0) continue;
        // After the name: state, then fields 4 to 13, then utime and stime.
        const char *p = stat.c_str() + close + 2;
        for (int field = 3; field < 14; field++)
            p = strchr(p, ' ') + 1;
        long utime = strtol(p, (char **)&p, 10), stime = strtol(p, nullptr, 10);
        ticks += utime + stime;
    }
    closedir(tasks);
    return ticks;
}

// The peak resident size counts from now on.
void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

long StatusKb(const char *key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, strlen(key), key) == 0 && line[strlen(key)] == ':')
            return strtol(line.c_str() + strlen(key) + 1, nullptr, 10);
    return -1;
}

class Bench {
  public:
    Bench(keltoDialog *dialog, double seconds) : dialog_(dialog), seconds_(seconds) {}

    // The driver thread: everything the dialog does runs on the GUI thread, asked for with OnGui.
    void Run() {
        pthread_setname_np(pthread_self(), DriverName);
        dir_ = fs::temp_directory_path() / ("tarvik-bench-helper-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        board_ = std::make_unique<board_emu>(5);
        if (!board_->open((dir_ / "COM9").string())) {
            Note("no pseudo-terminal: " + board_->last_error());
            Finish();
            return;
        }
        OnGui([this] {
            dialog_->TextCtrlDiscrEvId->Bind(wxEVT_TEXT, [this](wxCommandEvent &e) {
                Shown(e.GetString());
                e.Skip();
            });
        });

        results_.push_back("\"idle\": " + Cpu("no port open"));
        OnGui([this] {
            dialog_->ComboBoxPort->SetValue(board_->port_name());
            wxCommandEvent open(wxEVT_BUTTON, keltoDialog::ID_BUTTON1);
            dialog_->ProcessWindowEvent(open);
        });
        // The reader thread's reset pulse and the 49 waiting ticks.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        dialog_->serial.SetCallback(TimedSerialData);
        results_.push_back("\"discrctrls\": " + Cpu("port open on DiscrCtrls"));

        std::vector<std::string> latency;
        for (int rate : {50, 200, LineRate})
            latency.push_back(Latency(rate));
        results_.push_back("\"latency\": [\n    " + latency[0] + ",\n    " + latency[1] + ",\n    " +
                           latency[2] + "]");

        std::vector<std::string> floods;
        dialog_->serial.SetCallback(CountedSerialData);
        floods.push_back(Flood("pty", [this](std::atomic<bool> &stop) { FloodPty(stop); }));
        floods.push_back(Flood("braces", [this](std::atomic<bool> &stop) { Braces(stop); }));
        // The receiver runs across the whole window: a thread that has ended leaves no CPU time behind.
        UdpReceiver(true);
        floods.push_back(Flood("udp", [this](std::atomic<bool> &stop) { FloodUdp(stop); }));
        UdpReceiver(false);
        results_.push_back("\"flood\": [\n    " + floods[0] + ",\n    " + floods[1] + ",\n    " + floods[2] +
                           "]");

        OnGui([this] {
            dialog_->ChoiceIndicType->SetSelection(ChoiceIndex(IndicationType::Numeric));
            dialog_->TextCtrlIndicDevice->SetValue("0");
            dialog_->TextCtrlIndicPosition->SetValue("0");
            dialog_->TextCtrlIndicLength->SetValue("8");
            dialog_->TextCtrlIndicTestData->SetValue("12345678");
            dialog_->Notebook1->SetSelection(PageIndication);
        });
        results_.push_back("\"indication\": " + Cpu("port open on Indication"));
        results_.push_back("\"memory\": {\"peak_rss_kb\": " + std::to_string(StatusKb("VmHWM")) +
                           ", \"rss_kb\": " + std::to_string(StatusKb("VmRSS")) + "}");
        Note("peak resident " + std::to_string(StatusKb("VmHWM")) + " kB");
        OnGui([this] {
            wxCommandEvent close(wxEVT_BUTTON, keltoDialog::ID_BUTTON2);
            dialog_->ProcessWindowEvent(close);
        });
        board_.reset();
        fs::remove_all(dir_);
        Finish();
    }

    std::string Json() const {
        std::string out = "{\n  \"seconds\": " + Fixed(seconds_, 1);
        for (const std::string &r : results_)
            out += ",\n  " + r;
        return out + "\n}\n";
    }

  private:
    void OnGui(std::function<void()> work) {
        std::promise<void> done;
        dialog_->CallAfter([&] {
            work();
            done.set_value();
        });
        done.get_future().wait();
    }

    void Finish() {
        dialog_->CallAfter([] { wxEventLoopBase::GetActive()->ScheduleExit(); });
    }

    // On the GUI thread, as the control changes.
    void Shown(const wxString &text) {
        uint64_t now = NowUs();
        long id = 0;
        if (!measuring_ || !text.ToLong(&id) || id <= 0 || id >= Ids) return;
        // The ids go round 1 to 4095: each one shown must follow the one before.
        if (lastShown_ && id != lastShown_ % (Ids - 1) + 1) outOfOrder_++;
        lastShown_ = id;
        uint64_t sent = SentAt[id].exchange(0), received = ReceivedAt[id].exchange(0);
        if (!sent || !received) return;
        fromWire_.push_back((double)(now - sent));
        fromCallback_.push_back((double)(now - received));
    }

    std::string Latency(int rate) {
        int count = (int)(seconds_ * rate);
        OnGui([this] {
            fromWire_.clear();
            fromCallback_.clear();
            lastShown_ = 0;
            outOfOrder_ = 0;
            measuring_ = true;
        });
        uint64_t droppedBefore = dialog_->received.Dropped();
        auto period = std::chrono::microseconds(1000000 / rate);
        auto next = Clock::now();
        long before = HelperTicks();
        auto start = Clock::now();
        for (int i = 0; i < count; i++) {
            std::this_thread::sleep_until(next);
            next += period;
            int id = i % (Ids - 1) + 1;
            std::string frame = board_emu::event_text(8, id, 0, 4);
            // Noted before the write: a frame the helper shows before the write returns still counts.
            SentAt[id] = NowUs();
            board_->send_raw(frame);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        double cpu = CpuPercent(before, start);
        std::vector<double> wire, callback;
        long outOfOrder = 0;
        OnGui([&] {
            wire = fromWire_;
            callback = fromCallback_;
            outOfOrder = outOfOrder_;
            measuring_ = false;
        });
        uint64_t dropped = dialog_->received.Dropped() - droppedBefore;
        for (int id = 0; id < Ids; id++)
            SentAt[id] = ReceivedAt[id] = 0;
        auto ms = [](const std::vector<double> &v, double q) { return Percentile(v, q) / 1000; };
        Note(std::to_string(rate) + " events/s: sent " + std::to_string(count) + " shown " +
             std::to_string(wire.size()) + "; hand-over to control p50 " + Fixed(ms(callback, 0.5)) +
             " ms p99 " + Fixed(ms(callback, 0.99)) + " ms max " + Fixed(ms(callback, 1)) +
             " ms; board's write to control p50 " + Fixed(ms(wire, 0.5)) + " ms p99 " +
             Fixed(ms(wire, 0.99)) + " ms; helper cpu " + Fixed(cpu, 1) + " %; dropped " +
             std::to_string(dropped) + ", out of order " + std::to_string(outOfOrder));
        return "{\"rate\": " + std::to_string(rate) + ", \"sent\": " + std::to_string(count) +
               ", \"shown\": " + std::to_string(wire.size()) + ", \"dropped\": " + std::to_string(dropped) +
               ", \"out_of_order\": " + std::to_string(outOfOrder) +
               ",\n     \"handover_p50_ms\": " + Fixed(ms(callback, 0.5)) +
               ", \"handover_p99_ms\": " + Fixed(ms(callback, 0.99)) +
               ", \"handover_max_ms\": " + Fixed(ms(callback, 1)) +
               ",\n     \"write_p50_ms\": " + Fixed(ms(wire, 0.5)) +
               ", \"write_p99_ms\": " + Fixed(ms(wire, 0.99)) + ", \"write_max_ms\": " + Fixed(ms(wire, 1)) +
               ", \"cpu_percent\": " + Fixed(cpu, 1) + "}";
    }

    // One flood on "DiscrCtrls": run(stop) sends until stop is set (or until it is done), for the
    // benchmark's window at the most; then the mailbox drains.
    std::string Flood(const char *name, std::function<void(std::atomic<bool> &)> run) {
        OnGui([this] { dialog_->Notebook1->SetSelection(PageDiscrCtrls); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        long rssBefore = StatusKb("VmRSS");
        ResetPeakRss();
        uint64_t arrivedBefore = ArrivedItems, droppedBefore = dialog_->received.Dropped();
        std::atomic<bool> stop{false};
        long before = HelperTicks();
        auto start = Clock::now();
        // A flood that ends by itself (the braces) ends the window too.
        std::thread sender([&] {
            run(stop);
            stop = true;
        });
        while (!stop && Clock::now() < start + std::chrono::duration<double>(seconds_))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop = true;
        sender.join();
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        double cpu = CpuPercent(before, start);
        long peak = StatusKb("VmHWM");
        // What still waits is shown (or dropped) before the counts are read.
        OnGui([] {});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        uint64_t arrived = ArrivedItems - arrivedBefore,
                 dropped = dialog_->received.Dropped() - droppedBefore;
        uint64_t shown = arrived - dropped;
        Note(std::string(name) + " flood " + Fixed(wall, 2) + " s: " + Fixed((double)floodSent_ / wall, 0) +
             " " + floodUnit_ + "/s sent, items arriving " + Fixed((double)arrived / wall, 0) + "/s, shown " +
             Fixed((double)shown / wall, 0) + "/s, dropped " + std::to_string(dropped) + "; helper cpu " +
             Fixed(cpu, 1) + " %; resident " + std::to_string(rssBefore) + " kB before, peak " +
             std::to_string(peak) + " kB; waiting at most " + std::to_string(dialog_->received.HighWater()));
        return "{\"flood\": \"" + std::string(name) + "\", \"seconds\": " + Fixed(wall, 2) + ", \"sent_" +
               floodUnit_ + "_per_s\": " + Fixed((double)floodSent_ / wall, 0) +
               ",\n     \"arrived_items_per_s\": " + Fixed((double)arrived / wall, 0) +
               ", \"shown_items_per_s\": " + Fixed((double)shown / wall, 0) +
               ", \"dropped\": " + std::to_string(dropped) + ", \"cpu_percent\": " + Fixed(cpu, 1) +
               ",\n     \"rss_before_kb\": " + std::to_string(rssBefore) +
               ", \"peak_rss_kb\": " + std::to_string(peak) +
               ", \"waiting_max\": " + std::to_string(dialog_->received.HighWater()) + "}";
    }

    // The board writes event frames as fast as the helper's reader takes them.
    void FloodPty(std::atomic<bool> &stop) {
        std::string burst;
        for (int id = 1; id <= 700; id++)
            burst += board_emu::event_text(8, id, 0, 4);
        floodSent_ = 0;
        floodUnit_ = "bytes";
        while (!stop && board_->send_raw(burst))
            floodSent_ += burst.size();
    }

    // A frame, 1 MB of "}" and one more frame; done once that frame shows.
    void Braces(std::atomic<bool> &stop) {
        const std::string braces(64 * 1024, '}');
        floodSent_ = 0;
        floodUnit_ = "bytes";
        bool written = board_->send_raw("{8012}");
        for (int i = 0; i < 16 && written; i++)
            if ((written = board_->send_raw(braces))) floodSent_ += braces.size();
        written = written && board_->send_raw("{8013}");
        for (bool shown = false; written && !shown && !stop;)
            OnGui([&] { shown = dialog_->TextCtrlDiscrEvId->GetValue() == "19"; });
    }

    void UdpReceiver(bool start) {
        OnGui([this, start] {
            if (!start) {
                wxCommandEvent stop(wxEVT_BUTTON, keltoDialog::ID_BUTTON23);
                dialog_->ProcessWindowEvent(stop);
                return;
            }
            dialog_->udpServer.SetCallback(CountedUdpData);
            for (int p = 50000; p < 50100 && dialog_->ButtonUdpStart->IsEnabled(); p++) {
                dialog_->TextCtrlUdpPort->SetValue(std::to_string(p));
                wxCommandEvent click(wxEVT_BUTTON, keltoDialog::ID_BUTTON22);
                dialog_->ProcessWindowEvent(click);
                udpPort_ = p;
            }
        });
    }

    // Datagrams of one frame each on loopback, from one socket as fast as it sends them.
    void FloodUdp(std::atomic<bool> &stop) {
        floodSent_ = 0;
        floodUnit_ = "datagrams";
        udp_loopback_source source(udpPort_);
        char datagram[16];
        for (unsigned i = 0; source.ready() && !stop; i++) {
            snprintf(datagram, sizeof datagram, "{008%02X}", i & 0xFF);
            if (source.send(datagram, (int)strlen(datagram)) > 0) floodSent_++;
        }
    }

    double CpuPercent(long before, Clock::time_point start) {
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        return wall > 0 ? 100.0 * (double)(HelperTicks() - before) / (double)sysconf(_SC_CLK_TCK) / wall : 0;
    }

    std::string Cpu(const char *what) {
        uint64_t seg = board_->count(board_frame_kind::seg7), led = board_->count(board_frame_kind::led),
                 det = board_->count(board_frame_kind::det);
        long before = HelperTicks();
        auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds_));
        double cpu = CpuPercent(before, start);
        seg = board_->count(board_frame_kind::seg7) - seg;
        led = board_->count(board_frame_kind::led) - led;
        det = board_->count(board_frame_kind::det) - det;
        Note(std::string(what) + ": helper cpu " + Fixed(cpu, 1) +
             " % (frames to the board: " + std::to_string(seg) + " 7-segment, " + std::to_string(led) +
             " LED, " + std::to_string(det) + " {DET})");
        return "{\"cpu_percent\": " + Fixed(cpu, 1) + ", \"seg7_frames\": " + std::to_string(seg) +
               ", \"led_frames\": " + std::to_string(led) + ", \"det_frames\": " + std::to_string(det) + "}";
    }

    keltoDialog *dialog_;
    double seconds_;
    fs::path dir_;
    std::unique_ptr<board_emu> board_;
    std::vector<std::string> results_;
    std::vector<double> fromWire_, fromCallback_; // GUI thread only
    bool measuring_ = false;                      // GUI thread only
    long lastShown_ = 0, outOfOrder_ = 0;         // GUI thread only
    int udpPort_ = 0;
    uint64_t floodSent_ = 0; // the flood's sender thread only, then the driver
    std::string floodUnit_;
};

} // namespace

int main(int argc, char **argv) {
    double seconds = 10;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--quick")) seconds = 3;
        if (!strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = atof(argv[++i]);
    }
    // The settings store of a scratch home: the benchmark's "Open" saves its port there.
    fs::path home = fs::temp_directory_path() / ("tarvik-bench-home-" + std::to_string(getpid()));
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);

    wxApp::SetInstance(new wxApp);
    // The options are the benchmark's, not the toolkit's.
    int toolkitArgc = 1;
    if (!wxEntryStart(toolkitArgc, argv)) {
        Note("the toolkit did not start (no X display?)");
        return 1;
    }
    wxTheApp->CallOnInit();
    std::string json;
    {
        // As in the program: the console lines go nowhere while the debug console is closed.
        DebugConsoleStart();
        keltoDialog *dialog = new keltoDialog(nullptr);
        dialog->Show();
        Bench bench(dialog, seconds);
        std::thread driver([&] { bench.Run(); });
        wxGUIEventLoop loop;
        loop.Run();
        driver.join();
        json = bench.Json();
        delete dialog;
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    fs::remove_all(home);
    fputs(json.c_str(), stdout);
    return 0;
}
