// A cockpit board on the far side of a serial line, for tests and demos: it owns a pseudo-terminal
// pair (or a port given to it), answers the detection request "{DET}" with "!{F" and two hex digits
// of its id, sends whatever event frames, "!" or raw bytes it is told to, and records every frame
// the host writes to it, "{7SG...}" and "{LED...}" above all, with the time each arrived.
//
// Principles of operation: the host's side is the pty's slave (port_path(), or the symlink name
// given to open()); the emulator keeps the master and, so that the master never sees a hang-up
// while no host has the port open, the slave too. One reader thread takes the host's bytes apart
// into frames, answers "{DET}", sends the chatter, and hands each frame to the recorder and to the
// optional callback. open, attach, vanish and reappear belong to one controlling thread; every
// other method may be called from any thread: one lock guards the recorded frames and the
// settings, another keeps whole writes from interleaving.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

enum class board_frame_kind { seg7, led, det, other };

// One frame the host wrote: the text between "{" and "}".
struct board_frame {
    board_frame_kind kind;
    std::string text;    // as received, such as "7SG  12..." or "DET"
    std::string payload; // text without its "7SG" / "LED" header; the whole text for other kinds
    std::chrono::steady_clock::time_point at;
    uint64_t seq; // 0 for the first frame since the emulator was made, counting every kind
};

class board_emu {
  public:
    explicit board_emu(int id = 5);
    ~board_emu();
    board_emu(const board_emu &) = delete;
    board_emu &operator=(const board_emu &) = delete;

    // Opens a new pty pair in raw mode without echo and starts reading. With a link name, a
    // symlink of that name points at the slave (replaced when it exists) and is removed again by
    // vanish() and the destructor. False (and errno-based text in last_error()) on failure.
    bool open(const std::string &link = "");
    // Uses an existing port instead (a socat pty end, a real serial device): opened read/write,
    // set raw at 115200 8N1.
    bool attach(const std::string &path);
    // The board is unplugged: the reader stops and the pty is closed, so the host's reads and
    // writes on its open handle fail; the symlink goes too, so that opening the name fails.
    void vanish();
    // Plugged in again: a new pty at the same symlink name (or the attached port reopened).
    bool reappear();
    bool is_open() const;
    // The slave's path (/dev/pts/N) or the attached port; the link name when one was given.
    std::string port_path() const;
    std::string port_name() const;
    std::string last_error() const;

    // Detection. The answer is "!{F" + the id as two upper-case hex digits + "}" (ids above 0xFF
    // are cut to their low byte), sent after the delay, for every "{DET}" received.
    void set_id(int id);
    int id() const;
    // Sends these bytes instead of the answer; an empty text makes the board stay silent.
    void set_det_answer(const std::string &bytes);
    void reset_det_answer();
    void set_det_delay_ms(int ms);
    // A board that keeps talking: the bytes again every interval until set to "" (each write is
    // dropped when the host does not read, so it never blocks the reader).
    void set_chatter(const std::string &bytes, int interval_ms = 20);

    // Sending. Each returns true when all bytes went out within a second.
    bool send_raw(const std::string &bytes);
    bool send_frame(const std::string &text); // "{" + text + "}"
    // An event frame of 3, 4, 7 or 8 hex digits: kind, then the id in 2 (3 and 7 digits) or 3
    // digits, then the value in 4 digits for the long forms; fields are cut to their width.
    bool send_event(int kind, int id, int value = 0, int digits = 4);
    bool press(int id, int digits = 4) { return send_event(8, id, 0, digits); }
    bool release(int id, int digits = 4) { return send_event(4, id, 0, digits); }
    bool step(int kind, int id, int digits = 4) { return send_event(kind, id, 0, digits); }
    bool send_value(int kind, int id, int value, int digits = 8) {
        return send_event(kind, id, value, digits);
    }
    bool bang() { return send_raw("!"); }
    // The frame send_event() sends, braces included; "" for another digit count.
    static std::string event_text(int kind, int id, int value, int digits);

    // Recording. The history keeps the latest 10000 frames; the counts cover all of them.
    std::vector<board_frame> frames() const;
    std::optional<board_frame> latest(board_frame_kind kind) const;
    uint64_t count(board_frame_kind kind) const;
    // The seq the next frame will get: pass it to wait_for() to wait only for newer frames.
    uint64_t next_seq() const;
    // Every byte received (the latest megabyte), and the bytes that came outside any frame (a NUL
    // after a frame shows up here).
    std::string received() const;
    std::string stray() const;
    // Forgets history, received and stray bytes; counts and seq numbers go on.
    void clear();
    // The first recorded frame of that kind, with seq >= since, that satisfies pred (any frame of
    // the kind when pred is empty); waits up to timeout_ms for one to arrive. pred runs under the
    // emulator's lock, so it must not call the emulator.
    std::optional<board_frame> wait_for(board_frame_kind kind,
                                        const std::function<bool(const board_frame &)> &pred, int timeout_ms,
                                        uint64_t since = 0) const;
    // Called on the reader thread for each frame, after it was answered and before it is recorded
    // (so a frame seen by wait_for() has had its call). Once on_frame() returns, the callback it
    // replaced is not running and never runs again. The callback may use the emulator, except
    // on_frame() and the controlling thread's methods.
    void on_frame(std::function<void(const board_frame &)> callback);

    // Showing payloads: blanks as '.', one group of 8 characters per 7-segment unit (LEDs in
    // groups of 8), groups separated by one blank.
    static std::string show_7seg(const std::string &payload);
    static std::string show_leds(const std::string &payload);
    // The 8 characters of one unit as sent (fewer for a cut last unit, "" beyond the payload).
    static std::string seg7_unit(const std::string &payload, int unit);
    // 1 for "1", 0 for "0", -1 for anything else (a blank) or beyond the payload.
    static int led(const std::string &payload, int index);

  private:
    bool start(int master, int slave);
    void stop_reader();
    void reader(int fd, int wake);
    void take_byte(char c, std::chrono::steady_clock::time_point now, std::vector<board_frame> &done);
    bool write_all(const std::string &bytes, int timeout_ms);
    std::string det_answer_locked() const;

    // open, attach, vanish and reappear are for one controlling thread at a time (the one that
    // owns reader_); what they set is read by others under io_mu_.
    mutable std::mutex io_mu_; // guards the descriptors, the paths and whole writes
    int fd_ = -1;              // master, or the attached port
    int slave_ = -1;
    int wake_[2] = {-1, -1}; // a byte wakes the reader: 'q' ends it, anything else re-reads settings
    std::string slave_path_, link_, attach_path_;
    std::string error_;
    std::thread reader_;

    mutable std::mutex mu_; // guards everything below
    mutable std::condition_variable arrived_;
    int id_;
    std::optional<std::string> det_answer_;
    int det_delay_ms_ = 0;
    std::string chatter_;
    int chatter_ms_ = 20;
    std::deque<board_frame> history_;
    uint64_t seq_ = 0;
    uint64_t counts_[4] = {0, 0, 0, 0};
    std::string received_, stray_;

    std::mutex callback_mu_; // held while the callback runs
    std::function<void(const board_frame &)> callback_;

    // The reader's own frame text; touched by the reader thread only.
    std::string text_;
    bool in_frame_ = false;
};
