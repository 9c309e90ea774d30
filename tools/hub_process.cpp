/*
 * Runs a child program on a pseudo-terminal and collects what it prints. start forks it onto the
 * terminal's slave side, moves it into the given directory and execs it; a reader thread then
 * appends every chunk from the master side to raw_ under mu_ and wakes waiters on grew_. output
 * and wait_for strip terminal escapes from the whole raw text on each call, so positions they
 * return count plain text, not raw_. stop ends the child first and the reader after it, and the
 * destructor calls stop.
 */
#include "hub_process.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace tarvik_tools {

hub_process::~hub_process() { stop(); }

bool hub_process::start(const std::string &program, const std::string &dir, const std::vector<std::string> &args) {
    struct winsize size = {};
    size.ws_row = 50;
    size.ws_col = 200;
    // The child gets the slave side as its controlling terminal and standard streams, with a
    // 200-column, 50-row window.
    pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
    if (pid < 0) return false;
    if (pid == 0) {
        // The child can report failure only through its exit status: 126 when the directory cannot
        // be entered, 127 when execv fails. start has already returned true in the parent in both
        // cases.
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    pid_ = pid;
    reader_ = std::thread(&hub_process::reader, this);
    return true;
}

void hub_process::reader() {
    char buffer[4096];
    while (!stopping_) {
        struct pollfd p = {master_, POLLIN, 0};
        // The 100 ms poll time-out lets the loop see stopping_ even while the child prints
        // nothing.
        if (poll(&p, 1, 100) == 0) continue;
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break; // EIO once every holder of the terminal is gone
        std::lock_guard<std::mutex> lock(mu_);
        raw_.append(buffer, (size_t)n);
        grew_.notify_all();
    }
}

void hub_process::type(const std::string &keys) {
    // Bytes written to the master arrive as the child's keyboard input; write's result is
    // discarded.
    if (master_ != -1) (void)!write(master_, keys.data(), keys.size());
}

std::string hub_process::output() {
    std::lock_guard<std::mutex> lock(mu_);
    return plain_text(raw_);
}

size_t hub_process::wait_for(const std::string &text, int timeout_ms, size_t from) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        std::string plain = plain_text(raw_);
        // A from beyond the plain text's end counts as not found.
        size_t at = from <= plain.size() ? plain.find(text, from) : std::string::npos;
        // The position just past the match: "ok" found at 10 gives 12, so a later call with from
        // 12 looks only at newer output.
        if (at != std::string::npos) return at + text.size();
        // On time-out one last search runs, covering output that came with the final wake-up.
        if (grew_.wait_until(lock, until) == std::cv_status::timeout) {
            plain = plain_text(raw_);
            at = from <= plain.size() ? plain.find(text, from) : std::string::npos;
            return at == std::string::npos ? std::string::npos : at + text.size();
        }
    }
}

int hub_process::wait_exit(int timeout_ms) {
    // Once the child has been reaped, pid_ is -1 and the stored status is returned again.
    if (pid_ <= 0) return status_;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            status_ = status;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void hub_process::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // SIGTERM gets up to 3 s before SIGKILL.
        if (wait_exit(3000) == -1) {
            kill(pid_, SIGKILL);
            wait_exit(3000);
        }
    }
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    // The master is closed only after the reader has been joined, so the reader never reads a
    // closed descriptor.
    if (master_ != -1) close(master_);
    master_ = -1;
}

std::string plain_text(const std::string &s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        // "ESC [" runs to its final byte in 0x40 to 0x7E, so "\033[1;32m" is dropped through the
        // 'm'; "ESC ]" runs to BEL. An ESC at the very end, or before any other character, is
        // kept.
        if (c == '\033' && i + 1 < s.size()) {
            if (s[i + 1] == '[') {
                i += 2;
                while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) i++;
                continue;
            }
            if (s[i + 1] == ']') {
                i += 2;
                while (i < s.size() && s[i] != '\007') i++;
                continue;
            }
        }
        // Only the \r of a "\r\n" pair is dropped; a lone \r stays.
        if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += c;
    }
    return out;
}

} // namespace tarvik_tools
