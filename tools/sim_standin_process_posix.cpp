#include "sim_standin_process.h"

#include "sys.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

std::string sim_standin_process::default_program() {
    return own_directory() + "/../tools/sim_standin";
}

bool sim_standin_process::start(const std::string &program, const std::vector<std::string> &args,
                                std::string *first_line) {
    stop();
    // A child that dies must not take the test with it when the next command is written.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    // Both pipes are close-on-exec. The dup2 actions give the child its copies as descriptors 0
    // and 1 without that flag, so none of the other ends reach the child.
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends. Its read end then sees end of file once the child's
    // output closes, and the child sees end of input when to_child_ is closed.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        return false;
    }
    process_ = pid;
    to_child_ = in[1];
    from_child_ = out[0];
    pending_.clear();
    // The first line may take up to 30 seconds. Its result is start's result even though the child
    // was already spawned and stays recorded for stop.
    return read_line(first_line, 30000);
}

bool sim_standin_process::read_line(std::string *line, int timeout_ms) {
    uint64_t deadline = sys_now_ms() + (uint64_t)timeout_ms;
    for (;;) {
        if (take_pending_line(line)) return true;
        uint64_t now = sys_now_ms();
        if (from_child_ == -1 || now >= deadline) return false;
        struct pollfd p = {(int)from_child_, POLLIN, 0};
        int ready = poll(&p, 1, (int)(deadline - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[4096];
        ssize_t n = read((int)from_child_, buffer, sizeof buffer);
        // Zero is end of file: the child closed its output, so no further line can come.
        if (n <= 0) return false;
        pending_.append(buffer, (size_t)n);
    }
}

bool sim_standin_process::write_text(const std::string &text) {
    if (to_child_ == -1) return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write((int)to_child_, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

void sim_standin_process::stop() {
    if (to_child_ != -1) close((int)to_child_);
    to_child_ = -1;
    if (process_ != -1) {
        pid_t pid = (pid_t)process_;
        uint64_t deadline = sys_now_ms() + 10000;
        while (waitpid(pid, nullptr, WNOHANG) == 0) {
            if (sys_now_ms() >= deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                break;
            }
            sys_sleep_ms(10);
        }
    }
    process_ = -1;
    if (from_child_ != -1) close((int)from_child_);
    from_child_ = -1;
}
