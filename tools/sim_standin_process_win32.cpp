/*
 * Windows counterpart: the child runs through CreateProcessA, with one anonymous pipe for its
 * standard input and another shared by its standard output and error. Lines are gathered by
 * peeking and polling every 5 ms, since these pipes have no timed wait. stop closes the child's
 * input, waits ten seconds, then terminates it.
 */
#include "sim_standin_process.h"

#include "sys.h"

#include <windows.h>

std::string sim_standin_process::default_program() {
    return own_directory() + "\\..\\tools\\sim_standin.exe";
}

bool sim_standin_process::start(const std::string &program, const std::vector<std::string> &args,
                                std::string *first_line) {
    stop();
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE child_in = nullptr, to_child = nullptr, from_child = nullptr, child_out = nullptr;
    if (!CreatePipe(&child_in, &to_child, &inherit, 0)) return false;
    if (!CreatePipe(&from_child, &child_out, &inherit, 0)) {
        CloseHandle(child_in);
        CloseHandle(to_child);
        return false;
    }
    // Only the child's ends go to the child.
    SetHandleInformation(to_child, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(from_child, HANDLE_FLAG_INHERIT, 0);
    // The program and each argument are put in quotes, so a path containing spaces reaches the
    // child as a single argument.
    std::string command = "\"" + program + "\"";
    for (const std::string &a : args)
        command += " \"" + a + "\"";
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = child_in;
    si.hStdOutput = child_out;
    si.hStdError = child_out;
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof pi);
    // Inheritance is turned on so that child_in and child_out reach the child; the parent's two
    // ends were marked non-inheritable just above.
    BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                  nullptr, &si, &pi);
    // Closing the parent's copies of the child's ends makes PeekNamedPipe or ReadFile fail once
    // the child's output closes, instead of waiting out the deadline.
    CloseHandle(child_in);
    CloseHandle(child_out);
    if (!started) {
        CloseHandle(to_child);
        CloseHandle(from_child);
        return false;
    }
    CloseHandle(pi.hThread);
    process_ = (intptr_t)pi.hProcess;
    to_child_ = (intptr_t)to_child;
    from_child_ = (intptr_t)from_child;
    pending_.clear();
    return read_line(first_line, 30000);
}

bool sim_standin_process::read_line(std::string *line, int timeout_ms) {
    uint64_t deadline = sys_now_ms() + (uint64_t)timeout_ms;
    for (;;) {
        if (take_pending_line(line)) return true;
        if (from_child_ == -1 || sys_now_ms() >= deadline) return false;
        // Anonymous pipes cannot be waited on with a time-out; look, then read what is there.
        DWORD available = 0;
        if (!PeekNamedPipe((HANDLE)from_child_, nullptr, 0, nullptr, &available, nullptr)) return false;
        if (available == 0) {
            Sleep(5);
            continue;
        }
        char buffer[4096];
        DWORD n = 0;
        // Reading no more than PeekNamedPipe reported keeps ReadFile from blocking past the
        // deadline.
        if (!ReadFile((HANDLE)from_child_, buffer, available < sizeof buffer ? available : sizeof buffer, &n,
                      nullptr) ||
            n == 0)
            return false;
        pending_.append(buffer, n);
    }
}

bool sim_standin_process::write_text(const std::string &text) {
    if (to_child_ == -1) return false;
    DWORD written = 0;
    // One WriteFile call; a short write counts as failure.
    return WriteFile((HANDLE)to_child_, text.data(), (DWORD)text.size(), &written, nullptr) &&
           written == text.size();
}

void sim_standin_process::stop() {
    if (to_child_ != -1) CloseHandle((HANDLE)to_child_);
    to_child_ = -1;
    if (process_ != -1) {
        HANDLE process = (HANDLE)process_;
        // Anything but WAIT_OBJECT_0, whether a time-out or a failure, leads to TerminateProcess
        // and a second bounded wait.
        if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 10000);
        }
        CloseHandle(process);
    }
    process_ = -1;
    if (from_child_ != -1) CloseHandle((HANDLE)from_child_);
    from_child_ = -1;
}
