// Runs the real hub program as a child on a pseudo-terminal, as a user would run it in a console:
// everything it prints is collected, and keys can be typed at it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace tarvik_tools {

class hub_process {
  public:
    hub_process() = default;
    ~hub_process();
    hub_process(const hub_process &) = delete;
    hub_process &operator=(const hub_process &) = delete;

    // Starts program with args in directory dir; false when it could not be started.
    bool start(const std::string &program, const std::string &dir, const std::vector<std::string> &args = {});
    // Types keys at the program's console.
    void type(const std::string &keys);
    // What it printed so far (terminal escapes removed, line ends as "\n").
    std::string output();
    // Waits until the output holds text after position from; the position just after it, or npos.
    size_t wait_for(const std::string &text, int timeout_ms, size_t from = 0);
    // Waits for the program to end by itself; its exit status (as from waitpid), or -1 on time-out.
    int wait_exit(int timeout_ms);
    // Ends the program (SIGTERM, then SIGKILL) and the output reader.
    void stop();
    pid_t pid() const { return pid_; }

  private:
    void reader();

    pid_t pid_ = -1;
    int master_ = -1;
    int status_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread reader_;
    std::mutex mu_;
    std::condition_variable grew_;
    std::string raw_;
};

// "ESC [ ... letter" and "ESC ] ... BEL" sequences removed, "\r\n" read as "\n".
std::string plain_text(const std::string &terminal_output);

} // namespace tarvik_tools
