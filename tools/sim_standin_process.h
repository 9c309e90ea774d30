// The stand-in program (sim_standin) run as a child process and driven through its command
// interface, for tests that need the simulator in another process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class sim_standin_process {
  public:
    sim_standin_process() = default;
    ~sim_standin_process();
    sim_standin_process(const sim_standin_process &) = delete;
    sim_standin_process &operator=(const sim_standin_process &) = delete;

    // The program built beside this one: <own directory>/../tools/sim_standin.
    static std::string default_program();
    // Starts the program with the arguments and waits for its first line, which it returns in
    // *first_line ("ready <class>" when it serves). False when it could not be started or said nothing.
    bool start(const std::string &program, const std::vector<std::string> &args, std::string *first_line);
    // Sends one command and returns its answer: the data lines, then the "ok"/"error" line. An empty
    // list when the program did not answer within timeout_ms.
    std::vector<std::string> command(const std::string &line, int timeout_ms = 30000);
    // The last line of command()'s answer ("" for none).
    std::string ask(const std::string &line);
    // Ends the program: its standard input closes; killed when it does not end within ten seconds.
    void stop();

  private:
    static std::string own_directory();
    bool read_line(std::string *line, int timeout_ms);
    // Moves the first whole line already received into line; false when none has come yet.
    bool take_pending_line(std::string *line);
    bool write_text(const std::string &text);
    intptr_t process_ = -1;
    intptr_t to_child_ = -1;
    intptr_t from_child_ = -1;
    std::string pending_;
};
