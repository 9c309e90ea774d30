// The whole hub measured: the real tarvik program on a pseudo-terminal console, the simulator stand-in
// in this process and emulated boards on pseudo-terminals, as the end-to-end tests run it. Prints one
// JSON document on standard output; progress goes to standard error.
//
//   bench_hub [--program PATH] [--seconds S] [--quick]
//
// 1. Event latency: 1 and 8 boards, each sending press/release frames ("{8iii}" / "{4iii}", 6 bytes)
//    at 50, 200 and 1000 events/s: from the moment the emulator's write of the frame returned to the
//    stand-in carrying out the matching offset write, both on CLOCK_MONOTONIC. Events lost = sent
//    minus applied.
// 2. Output latency: an offset changed in the stand-in, the board sends "!" (and again after each
//    frame that does not yet show it): time until a 7-segment frame with the new digits arrives.
// 3. Resources of the hub process over a window: CPU share (utime + stime from /proc/PID/stat, per
//    cent of one core) and peak resident memory (VmHWM); with 8 boards idle, with 64 polled items, and
//    under the event loads of 1.
#include "board_emu.h"
#include "hub_process.h"
#include "sim_standin.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

namespace {

// Press/release frames of 4 digits: "{8012}" is 6 bytes, 60 bits at 8N1.
const double frame_bytes = 6;
// Each byte at 8N1 costs 10 bits, so a 6-byte frame takes 6 × 10 / 115200 s ≈ 520.8 µs on the
// line; the results report latencies as multiples of this.
const double wire_us = frame_bytes * 10 / 115200.0 * 1e6;
// Controls per board; press and release of each write values of their own, so that a write names the
// event it came from.
const int controls = 32;
// Every control of board d writes to the single offset 0x6000 + 4·d (board 2 → 0x6008); the value
// written, not the offset, says which control and edge it was. The write collector accepts only
// 0x6000 to 0x601F, so eight boards at the most.
const uint32_t event_offset_base = 0x6000;
// Polled item j of board d sits at 0x7000 + 4·(8·d + j), e.g. board 1, item 3 → 0x702C; the 64
// items of eight boards end at 0x70FC.
const uint32_t polled_offset_base = 0x7000;
const int polled_per_board = 8; // 4 seven-segment values and 4 LEDs
// Time-out in milliseconds for each start-up message awaited from the hub, counted separately for
// each message.
const int start_ms = 30000;

uint64_t now_us() {
    return (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(clock_type::now().time_since_epoch())
        .count();
}

// Puts a stored time point on the same microsecond scale as now_us, so the run's start can be
// compared with write times.
uint64_t as_us(clock_type::time_point t) {
    return (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// The attribute lets the compiler check each call's arguments against its printf-style format.
void note(const char *format, ...) __attribute__((format(printf, 1, 2)));
void note(const char *format, ...) {
    va_list args;
    va_start(args, format);
    fprintf(stderr, "bench_hub: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
}

// --- /proc ---------------------------------------------------------------------------------------

struct cpu_sample {
    // In clock ticks, sysconf(_SC_CLK_TCK) of them per second.
    uint64_t ticks; // utime + stime
    clock_type::time_point at;
};

// The time is taken before the file is read; if the process is gone or the line has no ')', the
// sample holds zero ticks.
cpu_sample cpu_of(pid_t pid) {
    cpu_sample s{0, clock_type::now()};
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold blanks: the fields are counted after its closing parenthesis.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return s;
    // close + 2 skips the ")" and the blank after it, so the stream starts at the state field.
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    uint64_t utime = 0, stime = 0;
    // Field 3 (state) is the first after the name; utime and stime are fields 14 and 15.
    for (int field = 3; field <= 15 && fields >> f; field++) {
        if (field == 14) utime = strtoull(f.c_str(), nullptr, 10);
        if (field == 15) stime = strtoull(f.c_str(), nullptr, 10);
    }
    s.ticks = utime + stime;
    return s;
}

// Ticks per second of wall time over the ticks per second of one core: 250 ticks in 10 s at 100
// ticks/s is 2.5 s of CPU, 25 %. A zero-length interval gives 0.
double cpu_percent(const cpu_sample &a, const cpu_sample &b) {
    double wall = std::chrono::duration<double>(b.at - a.at).count();
    return wall > 0 ? 100.0 * (double)(b.ticks - a.ticks) / (double)sysconf(_SC_CLK_TCK) / wall : 0;
}

// A "Vm...:  N kB" line of /proc/PID/status, in kB.
long status_kb(pid_t pid, const char *key) {
    // Matches the key only when a ':' follows, so "VmHWM" can't match a longer name; strtol skips
    // the blanks and stops before " kB". An unreadable file or a missing key gives -1.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, strlen(key), key) == 0 && line[strlen(key)] == ':')
            return strtol(line.c_str() + strlen(key) + 1, nullptr, 10);
    return -1;
}

// The "Threads:" line holds a bare count, so the kB reader serves; -1 when it can't be read.
int thread_count(pid_t pid) {
    return (int)status_kb(pid, "Threads");
}

// --- figures -----------------------------------------------------------------------------------

double percentile(std::vector<double> v, double q) {
    // Nearest rank on a sorted copy, so the caller's order is kept: 200 values at q = 0.99 give
    // rank 198, v[197]; q = 1 is the maximum; q = 0 gives the minimum; no values give 0.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t rank = (size_t)std::ceil(q * (double)v.size());
    return v[rank == 0 ? 0 : std::min(rank, v.size()) - 1];
}

std::string fixed(double v, int decimals = 3) {
    char text[64];
    snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// A JSON object built field by field.
class json_object {
  public:
    // The value goes in as given, so it must already be valid JSON: a number, a nested object or
    // array, or a quoted string.
    json_object &add(const std::string &key, const std::string &raw_value) {
        fields_.push_back("\"" + key + "\": " + raw_value);
        return *this;
    }
    // Quotes and backslashes are escaped; characters below 0x20, newlines among them, are dropped,
    // not escaped.
    json_object &text(const std::string &key, const std::string &value) {
        std::string quoted = "\"";
        for (char c : value) {
            if (c == '"' || c == '\\') quoted += '\\';
            if ((unsigned char)c >= 0x20) quoted += c;
        }
        return add(key, quoted + "\"");
    }
    json_object &number(const std::string &key, double v, int decimals = 3) { return add(key, fixed(v, decimals)); }
    json_object &integer(const std::string &key, long long v) { return add(key, std::to_string(v)); }
    // Each field goes on its own line, indented by indent spaces, and the closing brace by two
    // fewer, so an object nested in a parent of indent n − 2 lines up with it. Hence 6 for an item
    // of a 4-indented array inside the top-level object.
    std::string str(int indent = 2) const {
        std::string pad(indent, ' '), out = "{";
        for (size_t i = 0; i < fields_.size(); i++)
            out += (i ? ",\n" : "\n") + pad + fields_[i];
        return out + "\n" + std::string(indent - 2, ' ') + "}";
    }

  private:
    std::vector<std::string> fields_;
};

// Laid out as json_object::str: one item per line at indent, the bracket two spaces less.
std::string json_array(const std::vector<std::string> &items, int indent) {
    std::string pad(indent, ' '), out = "[";
    for (size_t i = 0; i < items.size(); i++)
        out += (i ? ",\n" : "\n") + pad + items[i];
    return out + "\n" + std::string(indent - 2, ' ') + "]";
}

// --- the setup ---------------------------------------------------------------------------------

// What a board's press and release of a control write: distinct values per event kind and control.
uint32_t event_value(int control, bool press) {
    // Control c writes 2c + 1 on press and 2c on release (control 5: 11 and 10), so the 32
    // controls give 64 distinct values, 2 to 65.
    return (uint32_t)(2 * control + (press ? 1 : 0));
}

// Names each board's pseudo-terminal under [SERIAL], then for each board a device with 32
// discrete-event keys; with polled, four numeric items on displays 0 to 3 and four LEDs at
// positions 0 to 3.
std::string hub_ini(const fs::path &dir, int boards, bool polled) {
    std::ostringstream ini;
    ini << "[MODE]\nLOG = OFF\n[SERIAL]\n";
    for (int d = 0; d < boards; d++) ini << "PORT_" << d << " = " << (dir / ("b" + std::to_string(d))).string() << "\n";
    for (int d = 0; d < boards; d++) {
        ini << "[DEVICE]\nPORT = " << d << "\nNUMERIC_OUTS_MAX = 32\nDISCRETE_OUTS_MAX = 8\n";
        char offset[16];
        for (int c = 1; c <= controls; c++) {
            // The same offset for all of a board's controls: board 2 gives "6008".
            snprintf(offset, sizeof offset, "%04X", event_offset_base + 4 * d);
            ini << "[KEY" << c << "]\nMODE = DISCRETE_EVENT\nOFFSET = " << offset << "\nSIZE = 4\nTYPE = INT\n1 = "
                << event_value(c, true) << "\n0 = " << event_value(c, false) << "\n";
        }
        if (!polled) continue;
        for (int j = 0; j < polled_per_board; j++) {
            // Board 7, item 7: 0x7000 + 4 × 63 = 0x70FC.
            snprintf(offset, sizeof offset, "%04X", polled_offset_base + 4 * (d * polled_per_board + j));
            if (j < 4)
                ini << "[IND V" << d << j << "]\nMODE = NUMERIC_POLLING\nOFFSET = " << offset
                    << "\nSIZE = 4\nTYPE = INT\nDEV = " << j << "\nPOS = 0\nLEN = 8\n";
            else
                ini << "[IND L" << d << j << "]\nMODE = DISCRETE_POLLING\nOFFSET = " << offset
                    << "\nSIZE = 4\nTYPE = INT\nPOS = " << j - 4 << "\nLEN = 0\n";
        }
    }
    return ini.str();
}

// One hub with its boards.
class session {
  public:
    session(sim_standin &sim, const std::string &program) : sim_(sim), program_(program) {}
    ~session() { stop(); }

    // On failure it returns false without undoing anything; stop, also run by the destructor,
    // closes the boards and removes the directory.
    bool start(int boards, bool polled) {
        polled_ = polled;
        // Shared by every session of the process, so each start gets a directory of its own even
        // when sessions follow one another.
        static int count = 0;
        dir_ = fs::temp_directory_path() / ("tvb" + std::to_string(getpid()) + "-" + std::to_string(count++));
        fs::create_directories(dir_);
        for (int d = 0; d < boards; d++) {
            boards_.push_back(std::make_unique<board_emu>(d));
            if (!boards_.back()->open((dir_ / ("b" + std::to_string(d))).string())) {
                note("no pseudo-terminal: %s", boards_.back()->last_error().c_str());
                return false;
            }
        }
        // Written only after every pseudo-terminal is open, since the configuration names their
        // paths.
        std::ofstream(dir_ / "tarvik.ini") << hub_ini(dir_, boards, polled);
        // The boards are named in [SERIAL]: no detection, no port list to scan.
        std::ofstream(dir_ / "ports.txt") << "";
        // Set in this process's environment before the hub starts, pointing at the empty list.
        setenv("TARVIK_PORT_LIST", (dir_ / "ports.txt").c_str(), 1);
        if (!hub_.start(program_, dir_.string())) {
            note("the hub could not start");
            return false;
        }
        // wait_for gives npos when the text has not appeared within start_ms; the hub's output so
        // far is printed to show why.
        if (hub_.wait_for("Link established to FSUIPC", start_ms) == std::string::npos) {
            note("the hub did not connect:\n%s", hub_.output().c_str());
            return false;
        }
        for (int d = 0; d < boards; d++) {
            // One such line per device, each with its own 30-second limit.
            if (hub_.wait_for("Thread for device:" + std::to_string(d) + " serial port:", start_ms) == std::string::npos) {
                note("device %d did not start:\n%s", d, hub_.output().c_str());
                return false;
            }
        }
        // The first idle frames and the first polls are out of the way.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return true;
    }

    // The hub first, then the emulated boards, then the scratch directory. Clearing dir_ makes a
    // second call skip the removal.
    void stop() {
        hub_.stop();
        boards_.clear();
        if (!dir_.empty()) fs::remove_all(dir_);
        dir_.clear();
    }

    pid_t pid() const { return hub_.pid(); }
    // No range check: d must be below boards().
    board_emu &board(int d) { return *boards_[(size_t)d]; }
    int boards() const { return (int)boards_.size(); }
    // Eight per board when polled: eight boards give 64.
    int polled_items() const { return polled_ ? boards() * polled_per_board : 0; }
    sim_standin &sim() { return sim_; }

  private:
    sim_standin &sim_;
    std::string program_;
    bool polled_ = false;
    fs::path dir_;
    std::vector<std::unique_ptr<board_emu>> boards_;
    tarvik_tools::hub_process hub_;
};

// Takes the stand-in's write log as it grows (it keeps only the latest 10000 writes).
class write_collector {
  public:
    explicit write_collector(sim_standin &sim) : sim_(sim), from_(sim.next_write_sequence()) {
        thread_ = std::thread([this] {
            while (!stop_) {
                take();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            take();
        });
    }
    ~write_collector() { finish(); }
    // Can be called twice: joinable() is false after the first join.
    void finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mu_);
        return writes_.size();
    }
    uint64_t last_us() {
        std::lock_guard<std::mutex> lock(mu_);
        return writes_.empty() ? 0 : writes_.back().time_us;
    }
    // A copy, taken under the lock while the thread may still append.
    std::vector<sim_standin::write_entry> writes() {
        std::lock_guard<std::mutex> lock(mu_);
        return writes_;
    }

  private:
    // from_ moves past every fetched write, kept or not, so none is fetched twice. Only four-byte
    // writes to the event offsets of boards 0 to 7 are kept. Eight boards at 1000/s make about 40
    // writes per 5 ms pass, far below the 10000 the log holds.
    void take() {
        auto fresh = sim_.writes(from_);
        if (fresh.empty()) return;
        from_ = fresh.back().sequence + 1;
        std::lock_guard<std::mutex> lock(mu_);
        for (auto &w : fresh)
            if (w.offset >= event_offset_base && w.offset < event_offset_base + 4 * 8 && w.data.size() == 4)
                writes_.push_back(std::move(w));
    }

    sim_standin &sim_;
    uint64_t from_;
    std::atomic<bool> stop_{false};
    std::mutex mu_;
    std::vector<sim_standin::write_entry> writes_;
    std::thread thread_;
};

// Little-endian; d needs four bytes, which take() ensures. d[3] is widened before its shift so
// that bit 31 does not land in a signed int. {0x0B, 0, 0, 0} is 11, control 5 pressed.
uint32_t le32(const std::vector<uint8_t> &d) {
    return d[0] | d[1] << 8 | d[2] << 16 | (uint32_t)d[3] << 24;
}

// One event a board sent: the value its write should carry and when the send returned.
struct sent_event {
    uint32_t value;
    uint64_t at_us; // the emulator's write had returned
};

// --- 1 and 3c: event latency and the hub under load -------------------------------------------------

std::string event_run(session &s, int rate, double seconds) {
    // 200 events/s for 10 s gives 2000 events per board; at 200/s the period is 5,000,000 ns.
    int boards = s.boards();
    int per_board = (int)std::lround(rate * seconds);
    auto period = std::chrono::nanoseconds((long long)(1e9 / rate));
    note("events: %d board(s) at %d/s for %.0f s", boards, rate, seconds);

    write_collector collector(s.sim());
    std::vector<std::vector<sent_event>> sent((size_t)boards);
    std::atomic<int> failed_sends{0};
    // 50 ms of headroom, so every sender thread exists before the first send is due.
    auto begin = clock_type::now() + std::chrono::milliseconds(50);
    cpu_sample cpu_before = cpu_of(s.pid());
    uint64_t messages_before = (uint64_t)s.sim().messages();

    std::vector<std::thread> senders;
    for (int d = 0; d < boards; d++) {
        // Each thread fills only its own sent[d]; the outer vector is sized beforehand and never
        // grows while they run.
        senders.emplace_back([&, d] {
            board_emu &b = s.board(d);
            auto &mine = sent[(size_t)d];
            mine.reserve((size_t)per_board);
            // Boards are not in step with each other: each starts its own fraction of a period later.
            auto first = begin + period * d / boards;
            for (int k = 0; k < per_board; k++) {
                // Sleeping until an absolute time keeps a late send from delaying all that follow.
                std::this_thread::sleep_until(first + period * k);
                // k = 0 presses control 1, k = 1 releases it, k = 2 presses control 2; after 64
                // events control 1 comes round again.
                int control = 1 + (k / 2) % controls;
                bool press = k % 2 == 0;
                bool ok = press ? b.press(control) : b.release(control);
                if (!ok) {
                    failed_sends++;
                    continue;
                }
                // Taken once the emulator's write has returned.
                mine.push_back({event_value(control, press), now_us()});
            }
        });
    }
    for (auto &t : senders) t.join();
    auto sent_end = clock_type::now();
    cpu_sample cpu_after = cpu_of(s.pid());
    uint64_t messages_after = (uint64_t)s.sim().messages();
    // VmHWM is the hub's peak since it started.
    long hwm = status_kb(s.pid(), "VmHWM"), rss = status_kb(s.pid(), "VmRSS");

    size_t total = 0;
    for (auto &v : sent) total += v.size();
    // Whatever is still queued drains; a second without a new write ends the wait.
    auto quiet_since = clock_type::now();
    size_t last_count = 0;
    // Ends once every sent event has a write, or when two seconds pass with the count unchanged.
    while (collector.count() < total && clock_type::now() - quiet_since < std::chrono::seconds(2)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        size_t c = collector.count();
        if (c != last_count) quiet_since = clock_type::now(), last_count = c;
    }
    collector.finish();
    auto writes = collector.writes();

    // Each board's writes come in the order of its events, some of them missing: match them in order.
    std::vector<double> latencies;
    std::vector<size_t> next((size_t)boards, 0);
    size_t unmatched = 0;
    uint64_t last_write_us = 0;
    for (const auto &w : writes) {
        // Offset 0x6008 gives board 2; writes for boards this session doesn't have are passed
        // over.
        int d = (int)(w.offset - event_offset_base) / 4;
        if (d >= boards) continue;
        uint32_t v = le32(w.data);
        auto &mine = sent[(size_t)d];
        size_t &i = next[(size_t)d];
        while (i < mine.size() && mine[i].value != v) i++;
        if (i == mine.size()) {
            unmatched++;
            continue;
        }
        // Signed, so a write logged before the sender took its time gives a small negative
        // latency, not a huge unsigned one.
        latencies.push_back((double)((int64_t)w.time_us - (int64_t)mine[i].at_us));
        last_write_us = w.time_us;
        i++;
    }
    size_t applied = latencies.size();
    // Offered rate: from begin to the end of sending; applied rate: from begin to the last matched
    // write, 0 with none.
    double send_seconds = std::chrono::duration<double>(sent_end - begin).count();
    double apply_seconds = last_write_us > as_us(begin) ? (double)(last_write_us - as_us(begin)) / 1e6 : 0;

    double p50 = percentile(latencies, 0.5), p99 = percentile(latencies, 0.99);
    double max = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    note("  sent %zu applied %zu lost %zd; latency p50 %.3f ms p99 %.3f ms max %.3f ms; hub cpu %.1f%%", total,
         applied, (ssize_t)(total - applied), p50 / 1000, p99 / 1000, max / 1000, cpu_percent(cpu_before, cpu_after));

    // Counts are for all boards together; rate_per_board is what each board offered.
    json_object o;
    o.integer("boards", boards)
        .integer("polled_items", s.polled_items())
        .integer("rate_per_board", rate)
        .number("seconds", seconds, 1)
        .integer("sent", (long long)total)
        .integer("applied", (long long)applied)
        .integer("lost", (long long)total - (long long)applied)
        .integer("send_failures", failed_sends)
        .integer("unmatched_writes", (long long)unmatched)
        .number("offered_events_per_s", send_seconds > 0 ? (double)total / send_seconds : 0, 1)
        .number("applied_events_per_s", apply_seconds > 0 ? (double)applied / apply_seconds : 0, 1)
        .number("latency_p50_ms", p50 / 1000)
        .number("latency_p99_ms", p99 / 1000)
        .number("latency_max_ms", max / 1000)
        .number("wire_time_ms", wire_us / 1000)
        .number("p50_over_wire_time", p50 / wire_us, 2)
        .number("p99_over_wire_time", p99 / wire_us, 2)
        .number("hub_cpu_percent", cpu_percent(cpu_before, cpu_after), 1)
        .number("exchanges_per_s", send_seconds > 0 ? (double)(messages_after - messages_before) / send_seconds : 0, 1)
        .integer("hub_rss_kb", rss)
        .integer("hub_peak_rss_kb", hwm);
    // Indent 6: an item of the event_latency array.
    return o.str(6);
}

// --- 2: output latency -------------------------------------------------------------------------

std::string output_run(session &s, int samples) {
    // One sample: set a new value, send "!", and time until a 7-segment frame shows its digits.
    note("output latency: %d changes of a polled value, each asked for with \"!\"", samples);
    board_emu &b = s.board(0);
    std::mutex mu;
    std::condition_variable arrived;
    std::string expected;
    bool waiting = false, done = false;
    clock_type::time_point at;
    int bangs = 0;
    // Runs for each frame from the hub, under mu; it sends "!" again until the new digits are
    // shown.
    b.on_frame([&](const board_frame &f) {
        std::lock_guard<std::mutex> lock(mu);
        // Frames between samples, or after a match, are ignored.
        if (!waiting || done) return;
        if (f.kind == board_frame_kind::seg7 && board_emu::seg7_unit(f.payload, 0) == expected) {
            done = true;
            at = f.at;
            arrived.notify_all();
            return;
        }
        // An LED frame (the kinds alternate), or digits from before the change: ask again.
        bangs++;
        b.bang();
    });

    std::vector<double> latencies;
    int timeouts = 0, total_bangs = 0;
    for (int k = 0; k < samples; k++) {
        // Each sample has a new value so an older frame can't match: k = 1 gives 10007919. Values
        // stay at eight digits, which "%8u" pads to.
        uint32_t value = 10000000u + (uint32_t)k * 7919u;
        char digits[16];
        snprintf(digits, sizeof digits, "%8u", value);
        clock_type::time_point t0;
        {
            std::lock_guard<std::mutex> lock(mu);
            expected = digits;
            waiting = true;
            done = false;
            bangs = 1;
            // Board 0's first numeric item, on display 0.
            s.sim().set_value(polled_offset_base, 4, value);
            t0 = clock_type::now();
            b.bang();
        }
        std::unique_lock<std::mutex> lock(mu);
        // Two seconds at most; a time-out is counted and the sample left out.
        if (arrived.wait_for(lock, std::chrono::seconds(2), [&] { return done; }))
            latencies.push_back((double)std::chrono::duration_cast<std::chrono::microseconds>(at - t0).count());
        else
            timeouts++;
        total_bangs += bangs;
        // Cleared under the lock, so later frames send no more "!".
        waiting = false;
        lock.unlock();
        // Changes come at a human pace, not in step with the hub's passes.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + (k * 3779) % 8000));
    }
    // Removed before the locals the callback refers to go out of scope.
    b.on_frame(nullptr);
    double p50 = percentile(latencies, 0.5), p99 = percentile(latencies, 0.99);
    double max = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    note("  p50 %.3f ms p99 %.3f ms max %.3f ms, %d time-outs", p50 / 1000, p99 / 1000, max / 1000, timeouts);
    json_object o;
    o.integer("boards", s.boards())
        .integer("polled_items", s.polled_items())
        .integer("samples", (long long)latencies.size())
        .integer("timeouts", timeouts)
        .number("bangs_per_sample", samples ? (double)total_bangs / samples : 0, 2)
        .number("latency_p50_ms", p50 / 1000)
        .number("latency_p99_ms", p99 / 1000)
        .number("latency_max_ms", max / 1000);
    return o.str(4);
}

// --- 3: resources --------------------------------------------------------------------------------

std::string resource_window(session &s, const std::string &name, double seconds) {
    note("resources: %s, %.0f s", name.c_str(), seconds);
    cpu_sample before = cpu_of(s.pid());
    uint64_t messages_before = (uint64_t)s.sim().messages();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    cpu_sample after = cpu_of(s.pid());
    uint64_t messages_after = (uint64_t)s.sim().messages();
    // Wall time from the two samples' own time stamps, not the requested seconds.
    double wall = std::chrono::duration<double>(after.at - before.at).count();
    long hwm = status_kb(s.pid(), "VmHWM"), rss = status_kb(s.pid(), "VmRSS");
    note("  hub cpu %.1f%%, peak rss %ld kB, %.0f exchanges/s", cpu_percent(before, after), hwm,
         (double)(messages_after - messages_before) / wall);
    json_object o;
    o.text("case", name)
        .integer("boards", s.boards())
        .integer("polled_items", s.polled_items())
        .number("seconds", wall, 1)
        .number("hub_cpu_percent", cpu_percent(before, after), 1)
        .integer("hub_rss_kb", rss)
        .integer("hub_peak_rss_kb", hwm)
        .integer("hub_threads", thread_count(s.pid()))
        .number("exchanges_per_s", (double)(messages_after - messages_before) / wall, 1);
    return o.str(6);
}

// The first "model name" line; +2 skips ": ". Without such a line the model stays "unknown".
std::string machine() {
    std::ifstream in("/proc/cpuinfo");
    std::string line, model = "unknown";
    while (std::getline(in, line))
        if (line.compare(0, 10, "model name") == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    json_object o;
    o.text("cpu", model).integer("cores", sysconf(_SC_NPROCESSORS_ONLN));
    return o.str(4);
}

} // namespace

// TARVIK_PROGRAM is the default path; --quick gives 2 s windows and 40 samples, and a --seconds
// after it still overrides. Any other argument prints the usage and exits with 2.
int main(int argc, char **argv) {
    std::string program = TARVIK_PROGRAM;
    double seconds = 10;
    int samples = 200;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--program" && i + 1 < argc)
            program = argv[++i];
        else if (a == "--seconds" && i + 1 < argc)
            seconds = atof(argv[++i]);
        else if (a == "--quick")
            seconds = 2, samples = 40;
        else {
            fprintf(stderr, "usage: %s [--program PATH] [--seconds S] [--quick]\n", argv[0]);
            return 2;
        }
    }
    // A zero or negative window would send no events and divide rates by zero; it becomes one
    // second.
    if (seconds <= 0) seconds = 1;
    // The hub runs in a scratch directory of its own.
    program = fs::absolute(program).string();

    sim_standin::isolate();
    sim_standin sim;
    if (!sim.start()) {
        note("the simulator stand-in could not start");
        return 1;
    }
    const int rates[] = {50, 200, 1000};
    std::vector<std::string> events, resources;
    std::string output;

    {
        // Each session has its own scope, so its hub stops and its directory goes before the next
        // starts; an early return 1 also runs the destructor.
        session one(sim, program);
        if (!one.start(1, false)) return 1;
        // event_latency's order: one board at 50, 200, 1000/s, then eight boards at the same
        // rates, then eight polled boards at 200/s.
        for (int rate : rates) events.push_back(event_run(one, rate, seconds));
    }
    {
        session eight(sim, program);
        if (!eight.start(8, false)) return 1;
        // The idle window is measured before any event run on this hub.
        resources.push_back(resource_window(eight, "idle", seconds));
        for (int rate : rates) {
            std::string run = event_run(eight, rate, seconds);
            events.push_back(run);
        }
    }
    {
        session polled(sim, program);
        if (!polled.start(8, true)) return 1;
        // Resources first, then output latency, then events under polling, all on the same hub.
        resources.push_back(resource_window(polled, "64 polled items", seconds));
        output = output_run(polled, samples);
        // Events while the main loop polls: what a cockpit with displays gets.
        events.push_back(event_run(polled, 200, seconds));
    }

    // Nested objects and arrays go in raw; only the program path is quoted and escaped.
    json_object summary;
    summary.add("machine", machine())
        .text("program", program)
        .number("frame_wire_time_ms", wire_us / 1000)
        .add("event_latency", json_array(events, 4))
        .add("output_latency", output)
        .add("resources", json_array(resources, 4));
    // The JSON alone goes to standard output; note writes progress to standard error.
    printf("%s\n", summary.str(2).c_str());
    return 0;
}
