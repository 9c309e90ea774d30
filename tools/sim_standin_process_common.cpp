/*
 * Platform-independent half of the child-process driver: command writes one line, then collects
 * answer lines from the platform's read_line until one begins with "ok" or "error". pending_ holds
 * the bytes read beyond the last whole line, and read_line and take_pending_line share it, so no
 * byte the child sends between two commands is lost.
 */
#include "sim_standin_process.h"

#include "sys.h"

std::vector<std::string> sim_standin_process::command(const std::string &line, int timeout_ms) {
    std::vector<std::string> answer;
    if (!write_text(line + "\n")) return answer;
    uint64_t deadline = sys_now_ms() + (uint64_t)timeout_ms;
    std::string reply;
    // The time left is recomputed before each read, so data lines arriving slowly never stretch
    // the wait past timeout_ms; on a time-out or a closed pipe the partial answer is discarded.
    while (sys_now_ms() < deadline && read_line(&reply, (int)(deadline - sys_now_ms()))) {
        answer.push_back(reply);
        if (reply.compare(0, 2, "ok") == 0 || reply.compare(0, 5, "error") == 0) return answer;
    }
    answer.clear();
    return answer;
}

bool sim_standin_process::take_pending_line(std::string *line) {
    size_t end = pending_.find('\n');
    if (end == std::string::npos) return false;
    *line = pending_.substr(0, end);
    if (!line->empty() && line->back() == '\r') line->pop_back();
    pending_.erase(0, end + 1);
    return true;
}

std::string sim_standin_process::ask(const std::string &line) {
    std::vector<std::string> answer = command(line);
    return answer.empty() ? std::string() : answer.back();
}

// The directory of this program, where the test programs are; the stand-in is built beside them.
std::string sim_standin_process::own_directory() {
    char own[1024];
    int n = sys_own_path(own, sizeof own);
    std::string path(own, (size_t)(n > 0 ? n : 0));
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

sim_standin_process::~sim_standin_process() {
    stop();
}
