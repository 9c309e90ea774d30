/*
 * Emulates a board at the far end of a serial line for the host program to talk to. open makes a
 * pseudo-terminal pair and can publish its slave under a link name; attach opens an existing
 * device instead. Either way start launches the reader thread, which polls the port and a wake
 * pipe, cuts the host's bytes into frames with take_byte, answers DET frames at once or after a
 * delay, sends periodic chatter, runs the frame callback and records each frame with a sequence
 * number for frames, latest, count and wait_for. io_mu_ guards the descriptors, paths and error
 * text, mu_ guards the settings and everything recorded, and callback_mu_ guards the callback.
 */
#include "board_emu.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using clock_type = std::chrono::steady_clock;

// Caps on what is kept: history_ drops its oldest frame past 10000, and received_ and stray_ keep
// only their last 1 MiB through keep_tail.
const size_t history_max = 10000;
const size_t received_max = 1 << 20;
// Longer than any frame the host sends (an LED frame of 1024 states); a text that grows past it is
// noise and is dropped rather than kept growing.
const size_t text_max = 4096;

// Raw mode at 115200; CLOCAL ignores the modem lines, CREAD turns the receiver on, and VMIN 1 with
// VTIME 0 lets a read return as soon as one byte is there. If tcgetattr fails the descriptor is
// left as it was; a failing tcsetattr is ignored.
void set_raw(int fd) {
    struct termios t;
    if (tcgetattr(fd, &t) != 0) return;
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
}

// Close-on-exec is always set; non-blocking mode only when asked for, and any other status flags
// are kept.
void set_flags(int fd, bool nonblocking) {
    if (nonblocking) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// Sorted by the first three characters, so "7SG12" is a 7-segment frame, while DET must match
// whole; a text shorter than three characters compares whole and ends up as other.
board_frame_kind kind_of(const std::string &text) {
    if (text.compare(0, 3, "7SG") == 0) return board_frame_kind::seg7;
    if (text.compare(0, 3, "LED") == 0) return board_frame_kind::led;
    if (text == "DET") return board_frame_kind::det;
    return board_frame_kind::other;
}

// Blanks show as dots and a space goes before every eighth character: "12 4567890" becomes
// "12.45678 90".
std::string grouped(const std::string &payload) {
    std::string out;
    for (size_t i = 0; i < payload.size(); i++) {
        if (i > 0 && i % 8 == 0) out += ' ';
        out += payload[i] == ' ' ? '.' : payload[i];
    }
    return out;
}

// Keeps the last max bytes: a 10-byte string with max 4 keeps its last 4.
void keep_tail(std::string &s, size_t max) {
    if (s.size() > max) s.erase(0, s.size() - max);
}

} // namespace

board_emu::board_emu(int id) : id_(id) {}

board_emu::~board_emu() {
    // The reader thread must be joined before the members it uses go away, and destroying a
    // still-joinable std::thread would end the process.
    vanish();
}

bool board_emu::open(const std::string &link) {
    // A previous port, its reader and its link are gone before the new pair is made.
    vanish();
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::lock_guard<std::mutex> lock(io_mu_);
        error_ = std::string("openpty: ") + strerror(errno);
        return false;
    }
    char name[128];
    // The slave's path becomes slave_path_ and the target of the link.
    if (ptsname_r(master, name, sizeof name) != 0) {
        std::lock_guard<std::mutex> lock(io_mu_);
        error_ = std::string("ptsname: ") + strerror(errno);
        close(master);
        close(slave);
        return false;
    }
    // The master is made non-blocking so reads in the reader and writes in write_all never hang;
    // the slave stays blocking and stays open in slave_ until vanish.
    set_raw(slave);
    set_flags(master, true);
    set_flags(slave, false);
    if (!link.empty()) {
        // Made aside and renamed over the name, so a host retrying the name never sees it half made.
        std::string aside = link + ".new" + std::to_string(getpid());
        // symlink fails on an existing name, so a leftover aside of the same process is removed
        // first.
        unlink(aside.c_str());
        if (symlink(name, aside.c_str()) != 0 || rename(aside.c_str(), link.c_str()) != 0) {
            std::lock_guard<std::mutex> lock(io_mu_);
            error_ = "symlink " + link + ": " + strerror(errno);
            unlink(aside.c_str());
            close(master);
            close(slave);
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(io_mu_);
        slave_path_ = name;
        link_ = link;
        // An empty attach path is what makes reappear choose open with the same link.
        attach_path_.clear();
    }
    return start(master, slave);
}

bool board_emu::attach(const std::string &path) {
    vanish();
    // O_NOCTTY keeps the device from becoming the controlling terminal; O_NONBLOCK keeps the
    // reader's reads from blocking.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::lock_guard<std::mutex> lock(io_mu_);
        error_ = path + ": " + strerror(errno);
        return false;
    }
    // A descriptor that is not a terminal is used as it is.
    if (isatty(fd)) set_raw(fd);
    {
        std::lock_guard<std::mutex> lock(io_mu_);
        slave_path_ = path;
        link_.clear();
        attach_path_ = path;
    }
    // No slave here: -1 tells vanish there is no second descriptor to close.
    return start(fd, -1);
}

// Hands the descriptors to the emulator and starts the reader.
bool board_emu::start(int fd, int slave) {
    // The wake pipe: a 'q' ends the reader, any other byte only makes it run its loop again.
    int wake[2];
    if (pipe(wake) != 0) {
        std::lock_guard<std::mutex> lock(io_mu_);
        error_ = std::string("pipe: ") + strerror(errno);
        close(fd);
        if (slave >= 0) close(slave);
        return false;
    }
    // Both ends non-blocking so a full pipe makes a writer's write fail instead of blocking while
    // it holds io_mu_.
    set_flags(wake[0], true);
    set_flags(wake[1], true);
    {
        std::lock_guard<std::mutex> lock(io_mu_);
        wake_[0] = wake[0];
        wake_[1] = wake[1];
        fd_ = fd;
        slave_ = slave;
    }
    // Set without a lock: the reader is not running yet, and from here on only the reader touches
    // them.
    text_.clear();
    in_frame_ = false;
    // The thread gets the descriptors by value, so it never reads fd_ or wake_ under io_mu_.
    reader_ = std::thread(&board_emu::reader, this, fd, wake[0]);
    return true;
}

// A no-op when no reader runs, which is what lets vanish be called from the constructor's first
// open and from the destructor.
void board_emu::stop_reader() {
    if (!reader_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(io_mu_);
        char c = 'q';
        // Only an interrupted write is retried.
        while (write(wake_[1], &c, 1) < 0 && errno == EINTR) {
        }
    }
    // Joined outside io_mu_: the reader takes io_mu_ inside write_all, so holding it here could
    // leave both threads waiting on each other.
    reader_.join();
    std::lock_guard<std::mutex> lock(io_mu_);
    // The pipe is closed only once the reader, which polls its read end, has ended.
    close(wake_[0]);
    close(wake_[1]);
    wake_[0] = wake_[1] = -1;
}

// The reader stops before the port closes, so it never polls a descriptor that was closed under
// it.
void board_emu::vanish() {
    stop_reader();
    std::lock_guard<std::mutex> lock(io_mu_);
    if (fd_ >= 0) close(fd_);
    if (slave_ >= 0) close(slave_);
    fd_ = slave_ = -1;
    if (!link_.empty()) {
        // Only our own link: another emulator may have taken the name over since.
        char target[256];
        ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, (size_t)n) == slave_path_) unlink(link_.c_str());
    }
}

// Copies taken under the lock and used after it: open and attach take io_mu_ themselves. With an
// empty link open makes an unnamed pair.
bool board_emu::reappear() {
    std::string link, attached;
    {
        std::lock_guard<std::mutex> lock(io_mu_);
        link = link_;
        attached = attach_path_;
    }
    return attached.empty() ? open(link) : attach(attached);
}

bool board_emu::is_open() const {
    std::lock_guard<std::mutex> lock(io_mu_);
    return fd_ >= 0;
}

std::string board_emu::port_path() const {
    std::lock_guard<std::mutex> lock(io_mu_);
    return slave_path_;
}

std::string board_emu::port_name() const {
    std::lock_guard<std::mutex> lock(io_mu_);
    // The link name when there is one, since that is the name the host opens.
    return link_.empty() ? slave_path_ : link_;
}

std::string board_emu::last_error() const {
    std::lock_guard<std::mutex> lock(io_mu_);
    return error_;
}

// Under mu_ because the reader builds the default DET answer from id_.
void board_emu::set_id(int id) {
    std::lock_guard<std::mutex> lock(mu_);
    id_ = id;
}

int board_emu::id() const {
    std::lock_guard<std::mutex> lock(mu_);
    return id_;
}

void board_emu::set_det_answer(const std::string &bytes) {
    std::lock_guard<std::mutex> lock(mu_);
    det_answer_ = bytes;
}

// Back to the answer made from the id.
void board_emu::reset_det_answer() {
    std::lock_guard<std::mutex> lock(mu_);
    det_answer_.reset();
}

void board_emu::set_det_delay_ms(int ms) {
    std::lock_guard<std::mutex> lock(mu_);
    // A negative delay is taken as zero, which answers at once.
    det_delay_ms_ = ms < 0 ? 0 : ms;
}

// An interval below 1 ms becomes 1 ms; empty bytes stop the chatter, as the reader only sends
// non-empty chatter.
void board_emu::set_chatter(const std::string &bytes, int interval_ms) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        chatter_ = bytes;
        chatter_ms_ = interval_ms < 1 ? 1 : interval_ms;
    }
    // The reader sleeps until its next duty; wake it so the chatter starts now.
    std::lock_guard<std::mutex> lock(io_mu_);
    char c = 'c';
    // If the pipe is full the reader is already due to wake, so a failed write is ignored.
    if (wake_[1] >= 0) (void)!write(wake_[1], &c, 1);
}

// Caller holds mu_. With no set answer it is built from the low byte of the id: id 5 gives
// "!{F05}", id 0x1A5 gives "!{FA5}". A set empty answer means no reply at all.
std::string board_emu::det_answer_locked() const {
    if (det_answer_) return *det_answer_;
    char answer[16];
    snprintf(answer, sizeof answer, "!{F%02X}", id_ & 0xFF);
    return answer;
}

// Holds io_mu_ for the whole write, so writes from the reader and from callers never interleave.
// When the port is full it waits for room until the deadline; a timeout of 0 gives up at the first
// full port, possibly after part of the bytes went out. Errors other than EINTR and EAGAIN give
// false.
bool board_emu::write_all(const std::string &bytes, int timeout_ms) {
    std::lock_guard<std::mutex> lock(io_mu_);
    if (fd_ < 0) return false;
    auto until = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += (size_t)n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - clock_type::now()).count();
        if (left <= 0) return false;
        // The poll result is not checked: the loop writes again and rechecks the deadline.
        struct pollfd p = {fd_, POLLOUT, 0};
        poll(&p, 1, (int)left);
    }
    return true;
}

bool board_emu::send_raw(const std::string &bytes) {
    return write_all(bytes, 1000);
}

bool board_emu::send_frame(const std::string &text) {
    return send_raw("{" + text + "}");
}

// An unsupported digit count yields empty text and false without writing.
bool board_emu::send_event(int kind, int id, int value, int digits) {
    std::string text = event_text(kind, id, value, digits);
    return !text.empty() && send_raw(text);
}

// kind is one hex digit, value four: kind 8, id 0x12 gives "{812}" with 3 digits and "{8124321}"
// with 7 digits and value 0x4321. The longest text, 10 characters plus the ending zero, fits in
// 16.
std::string board_emu::event_text(int kind, int id, int value, int digits) {
    char text[16];
    kind &= 0xF;
    value &= 0xFFFF;
    switch (digits) {
    case 3: snprintf(text, sizeof text, "{%X%02X}", kind, id & 0xFF); break;
    case 4: snprintf(text, sizeof text, "{%X%03X}", kind, id & 0xFFF); break;
    case 7: snprintf(text, sizeof text, "{%X%02X%04X}", kind, id & 0xFF, value); break;
    case 8: snprintf(text, sizeof text, "{%X%03X%04X}", kind, id & 0xFFF, value); break;
    default: return "";
    }
    return text;
}

// Collects the host's bytes into frames the way a board's firmware would: "{" starts a frame, "}"
// ends it, anything outside a frame is stray.
void board_emu::take_byte(char c, clock_type::time_point now, std::vector<board_frame> &done) {
    // A "{" inside a frame abandons it: the unfinished text goes to stray_ with its opening brace,
    // and a new frame starts.
    if (c == '{') {
        if (in_frame_) {
            std::lock_guard<std::mutex> lock(mu_);
            stray_ += "{" + text_;
            keep_tail(stray_, received_max);
        }
        text_.clear();
        in_frame_ = true;
        return;
    }
    // Outside a frame every byte, a lone "}" included, is stray.
    if (!in_frame_) {
        std::lock_guard<std::mutex> lock(mu_);
        stray_ += c;
        keep_tail(stray_, received_max);
        return;
    }
    // A text past text_max is dropped without being kept as stray, and the frame ends; its
    // remaining bytes up to the next "{" count as stray.
    if (c != '}') {
        if (text_.size() < text_max)
            text_ += c;
        else {
            in_frame_ = false;
            text_.clear();
        }
        return;
    }
    in_frame_ = false;
    board_frame f;
    f.kind = kind_of(text_);
    f.text = text_;
    // The three-letter prefix is cut from 7SG and LED frames: "LED0101" has payload "0101"; other
    // kinds keep their whole text.
    f.payload = f.kind == board_frame_kind::seg7 || f.kind == board_frame_kind::led ? text_.substr(3) : text_;
    f.at = now;
    // The real number is given in reader just before the callback runs.
    f.seq = 0;
    done.push_back(std::move(f));
    text_.clear();
}

void board_emu::reader(int fd, int wake) {
    struct pending {
        clock_type::time_point due;
        std::string bytes;
    };
    std::vector<pending> answers;
    // Starting at now sends newly set chatter on the first pass.
    clock_type::time_point next_chatter = clock_type::now();
    bool fd_dead = false;
    for (;;) {
        auto now = clock_type::now();
        std::string chatter;
        int chatter_ms;
        {
            std::lock_guard<std::mutex> lock(mu_);
            chatter = chatter_;
            chatter_ms = chatter_ms_;
        }
        // The loop wakes at least every second, or every 100 ms once the port is dead and no
        // longer polled, and earlier for chatter or a due answer. The extra 1 ms keeps a cut-down
        // timeout from waking just before the deadline: 2.7 ms left becomes 3.
        auto next = now + std::chrono::milliseconds(fd_dead ? 100 : 1000);
        if (!chatter.empty()) next = std::min(next, next_chatter);
        for (auto &a : answers)
            next = std::min(next, a.due);
        int timeout = (int)std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1);

        // A negative descriptor is skipped by poll, which is how a dead port drops out.
        struct pollfd p[2] = {{wake, POLLIN, 0}, {fd_dead ? -1 : fd, POLLIN, 0}};
        int r = poll(p, 2, timeout);
        // An interrupted poll runs the loop on; any other error ends the thread.
        if (r < 0 && errno != EINTR) break;
        if (r > 0 && (p[0].revents & POLLIN)) {
            char buf[16];
            ssize_t n = read(wake, buf, sizeof buf);
            // A "q" anywhere in the bytes read ends the reader; other bytes only wake it.
            if (n > 0 && memchr(buf, 'q', (size_t)n)) break;
        }
        now = clock_type::now();

        std::vector<board_frame> done;
        // Any event, a hang-up included, leads to a read, and a read of 0 or a real error then
        // marks the port dead.
        if (r > 0 && p[1].revents) {
            char buf[4096];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) {
                {
                    std::lock_guard<std::mutex> lock(mu_);
                    received_.append(buf, (size_t)n);
                    keep_tail(received_, received_max);
                }
                for (ssize_t i = 0; i < n; i++)
                    take_byte(buf[i], now, done);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // An attached port whose other end went away: stop polling it so the loop does not
                // spin on the hang-up; the board stays silent until reappear().
                fd_dead = true;
            }
        }

        // Each frame: answer it, number it, run the callback, then record it and wake waiters, in
        // that order.
        for (auto &f : done) {
            std::string answer;
            int delay = 0;
            if (f.kind == board_frame_kind::det) {
                std::lock_guard<std::mutex> lock(mu_);
                answer = det_answer_locked();
                delay = det_delay_ms_;
            }
            // An answer without a delay goes out before the request is recorded, so a test that has
            // seen the request recorded knows the answer, if any, is already on its way.
            if (!answer.empty() && delay == 0) write_all(answer, 1000);
            if (!answer.empty() && delay > 0)
                answers.push_back({now + std::chrono::milliseconds(delay), answer});
            {
                std::lock_guard<std::mutex> lock(mu_);
                // seq_ moves on only after the callback, so during the callback the frame's number
                // equals next_seq().
                f.seq = seq_; // only this thread advances it
            }
            {
                // Before the frame is recorded, so that whoever has seen it recorded knows its
                // callback is done.
                std::lock_guard<std::mutex> lock(callback_mu_);
                if (callback_) callback_(f);
            }
            {
                std::lock_guard<std::mutex> lock(mu_);
                seq_++;
                counts_[(int)f.kind]++;
                history_.push_back(f);
                if (history_.size() > history_max) history_.pop_front();
            }
            arrived_.notify_all();
        }

        now = clock_type::now();
        // Each due answer is written and removed; the index moves on only when nothing was erased.
        for (size_t i = 0; i < answers.size();) {
            if (answers[i].due <= now) {
                write_all(answers[i].bytes, 1000);
                answers.erase(answers.begin() + (long)i);
            } else {
                i++;
            }
        }
        // With no chatter set, next_chatter follows now, so chatter set later goes out on the next
        // pass.
        if (!chatter.empty() && next_chatter <= now) {
            // Never blocks: a host that does not read loses chatter, as it would lose a real board's.
            write_all(chatter, 0);
            next_chatter = now + std::chrono::milliseconds(chatter_ms);
        } else if (chatter.empty()) {
            next_chatter = now;
        }
    }
}

std::vector<board_frame> board_emu::frames() const {
    std::lock_guard<std::mutex> lock(mu_);
    return std::vector<board_frame>(history_.begin(), history_.end());
}

std::optional<board_frame> board_emu::latest(board_frame_kind kind) const {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = history_.rbegin(); it != history_.rend(); ++it)
        if (it->kind == kind) return *it;
    return std::nullopt;
}

uint64_t board_emu::count(board_frame_kind kind) const {
    std::lock_guard<std::mutex> lock(mu_);
    return counts_[(int)kind];
}

uint64_t board_emu::next_seq() const {
    std::lock_guard<std::mutex> lock(mu_);
    return seq_;
}

std::string board_emu::received() const {
    std::lock_guard<std::mutex> lock(mu_);
    return received_;
}

std::string board_emu::stray() const {
    std::lock_guard<std::mutex> lock(mu_);
    return stray_;
}

// counts_ and seq_ are not reset, so count() and the since values of wait_for keep running across
// a clear.
void board_emu::clear() {
    std::lock_guard<std::mutex> lock(mu_);
    history_.clear();
    received_.clear();
    stray_.clear();
}

// Returns the oldest recorded frame of the kind with seq at least since that pred accepts, a null
// pred accepting any, or nothing after timeout_ms; frames already dropped from history_ cannot
// match. pred runs with mu_ held, so it must not call members that lock mu_.
std::optional<board_frame> board_emu::wait_for(board_frame_kind kind,
                                               const std::function<bool(const board_frame &)> &pred,
                                               int timeout_ms, uint64_t since) const {
    std::optional<board_frame> found;
    auto match = [&] {
        for (const auto &f : history_) {
            if (f.seq >= since && f.kind == kind && (!pred || pred(f))) {
                found = f;
                return true;
            }
        }
        return false;
    };
    std::unique_lock<std::mutex> lock(mu_);
    arrived_.wait_until(lock, clock_type::now() + std::chrono::milliseconds(timeout_ms), match);
    return found;
}

// The callback runs on the reader thread under callback_mu_; a replacement waits for a running
// callback to finish, so a callback must not call on_frame.
void board_emu::on_frame(std::function<void(const board_frame &)> callback) {
    std::lock_guard<std::mutex> lock(callback_mu_);
    callback_ = std::move(callback);
}

std::string board_emu::show_7seg(const std::string &payload) {
    return grouped(payload);
}

std::string board_emu::show_leds(const std::string &payload) {
    return grouped(payload);
}

// Eight characters per unit: unit 1 of a 16-character payload is characters 8 to 15; a short last
// unit comes back shorter, and a unit past the end gives "".
std::string board_emu::seg7_unit(const std::string &payload, int unit) {
    if (unit < 0 || (size_t)unit * 8 >= payload.size()) return "";
    return payload.substr((size_t)unit * 8, 8);
}

// 1 for '1', 0 for '0', and -1 for any other character or an index outside the payload.
int board_emu::led(const std::string &payload, int index) {
    if (index < 0 || (size_t)index >= payload.size()) return -1;
    return payload[(size_t)index] == '1' ? 1 : payload[(size_t)index] == '0' ? 0 : -1;
}
