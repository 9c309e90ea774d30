/*
 * Windows backend of the sys.h services: Sleep and GetTickCount64 for time, CreateThread for both
 * kinds of thread, CreateProcessA for the detached start. A thread's proc and arg travel in a
 * process-heap block that thread_entry copies and frees before calling proc, so the creator frees
 * it only when CreateThread fails. sys_thread_join is what waits on a thread handle and closes it.
 */
#include "sys.h"

#include <windows.h>

void sys_sleep_ms(unsigned ms) {
    Sleep(ms);
}

uint64_t sys_now_ms() {
    return GetTickCount64();
}

namespace {
struct thread_start_args {
    sys_thread_proc proc;
    void *arg;
};

DWORD WINAPI thread_entry(LPVOID p) {
    thread_start_args a = *(thread_start_args *)p;
    HeapFree(GetProcessHeap(), 0, p);
    return (DWORD)a.proc(a.arg);
}
} // namespace

sys_handle sys_thread_start(sys_thread_proc proc, void *arg, sys_handle *handle_out) {
    auto *a = (thread_start_args *)HeapAlloc(GetProcessHeap(), 0, sizeof(thread_start_args));
    if (!a) return SYS_NO_HANDLE;
    a->proc = proc;
    a->arg = arg;
    // With handle_out the thread starts suspended and is resumed only after the handle is stored,
    // which keeps the header's promise that the thread finds its own handle in place.
    HANDLE h = CreateThread(nullptr, 0, thread_entry, a, handle_out ? CREATE_SUSPENDED : 0, nullptr);
    if (!h) {
        HeapFree(GetProcessHeap(), 0, a);
        if (handle_out) *handle_out = SYS_NO_HANDLE;
        return SYS_NO_HANDLE;
    }
    if (handle_out) {
        *handle_out = (sys_handle)h;
        ResumeThread(h);
    }
    return (sys_handle)h;
}

sys_handle sys_thread_start_joinable(sys_thread_proc proc, void *arg) {
    // A Win32 thread handle stays waitable until it is closed, so the detached start serves here
    // too; sys_thread_join closes it.
    return sys_thread_start(proc, arg);
}

int sys_thread_join(sys_handle thread) {
    if (thread == SYS_NO_HANDLE) return -1;
    DWORD result = (DWORD)-1;
    if (WaitForSingleObject((HANDLE)thread, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeThread((HANDLE)thread, &result))
        result = (DWORD)-1;
    CloseHandle((HANDLE)thread);
    return (int)result;
}

int sys_own_path(char *path, int size) {
    DWORD n = GetModuleFileNameA(nullptr, path, (DWORD)size);
    // A result equal to size means the path was cut, so n must stay below size; that also leaves
    // room for the NUL at path[n].
    if (n == 0 || (int)n >= size) return 0;
    path[n] = 0;
    return (int)n;
}

int sys_start_detached(const char *path) {
    // Quoted: unquoted, a path with blanks ("C:\Program Files\...") would first be tried as a shorter
    // program name ("C:\Program.exe") that anyone could have put there.
    char command[MAX_PATH + 3];
    // The two quotes and the NUL need three bytes beyond the path, which this length check keeps
    // inside command.
    if (lstrlenA(path) > MAX_PATH) return 0;
    wsprintfA(command, "\"%s\"", path);
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    ZeroMemory(&pi, sizeof pi);
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                        &pi))
        return 0;
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return 1;
}
