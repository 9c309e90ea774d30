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
//    the frame (the helper's receive callback), and from the return of the emulator's write of the
//    frame, which adds the time the frame waits in the reader's read. CLOCK_MONOTONIC throughout.
//    Events lost = sent minus shown.
// 2. CPU of the helper over a window, in per cent of one core: every thread of this process but the
//    benchmark's driver and the emulator (named "bench"), from /proc/self/task/*/stat. With no port
//    open; with the port open on "DiscrCtrls" (a "{DET}" every 200 ms, answered); on "Indication" with
//    test data (a 7-segment and an LED frame and 192 grid cells rewritten on nine ticks out of ten).
// 3. Memory: peak and current resident size (VmHWM, VmRSS).
#include "board_emu.h"
#include "debug_console.h"
#include "dialog.h"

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
#include <wx/combobox.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char *DriverName = "bench";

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
        for (int rate : {50, 200})
            latency.push_back(Latency(rate));
        results_.push_back("\"latency\": [\n    " + latency[0] + ",\n    " + latency[1] + "]");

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
        if (!text.ToLong(&id) || id <= 0 || id >= Ids) return;
        uint64_t sent = SentAt[id].exchange(0), received = ReceivedAt[id].exchange(0);
        if (!sent || !received) return;
        fromWire_.push_back((double)(now - sent));
        fromCallback_.push_back((double)(now - received));
    }

    std::string Latency(int rate) {
        int count = (int)(seconds_ * rate);
        count = std::min(count, Ids - 1);
        OnGui([this] {
            fromWire_.clear();
            fromCallback_.clear();
        });
        auto period = std::chrono::microseconds(1000000 / rate);
        auto next = Clock::now();
        long before = HelperTicks();
        auto start = Clock::now();
        for (int id = 1; id <= count; id++) {
            std::this_thread::sleep_until(next);
            next += period;
            std::string frame = board_emu::event_text(8, id, 0, 4);
            board_->send_raw(frame);
            SentAt[id] = NowUs();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        double cpu = CpuPercent(before, start);
        std::vector<double> wire, callback;
        OnGui([&] {
            wire = fromWire_;
            callback = fromCallback_;
        });
        for (int id = 0; id < Ids; id++)
            SentAt[id] = ReceivedAt[id] = 0;
        auto ms = [](const std::vector<double> &v, double q) { return Percentile(v, q) / 1000; };
        Note(std::to_string(rate) + " events/s: sent " + std::to_string(count) + " shown " +
             std::to_string(wire.size()) + "; hand-over to control p50 " + Fixed(ms(callback, 0.5)) +
             " ms p99 " + Fixed(ms(callback, 0.99)) + " ms max " + Fixed(ms(callback, 1)) +
             " ms; board's write to control p50 " + Fixed(ms(wire, 0.5)) + " ms p99 " +
             Fixed(ms(wire, 0.99)) + " ms; helper cpu " + Fixed(cpu, 1) + " %");
        return "{\"rate\": " + std::to_string(rate) + ", \"sent\": " + std::to_string(count) +
               ", \"shown\": " + std::to_string(wire.size()) +
               ",\n     \"handover_p50_ms\": " + Fixed(ms(callback, 0.5)) +
               ", \"handover_p99_ms\": " + Fixed(ms(callback, 0.99)) +
               ", \"handover_max_ms\": " + Fixed(ms(callback, 1)) +
               ",\n     \"write_p50_ms\": " + Fixed(ms(wire, 0.5)) +
               ", \"write_p99_ms\": " + Fixed(ms(wire, 0.99)) + ", \"write_max_ms\": " + Fixed(ms(wire, 1)) +
               ", \"cpu_percent\": " + Fixed(cpu, 1) + "}";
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
