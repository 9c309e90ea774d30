// Threads, time and processes: the few operating-system services the hub's logic needs, one header
// with a Windows and a POSIX backend behind it.
#pragma once

#include <cstdint>

// An operating-system handle (thread, port) as the hub's tables hold it; -1 means none.
typedef intptr_t sys_handle;
#define SYS_NO_HANDLE ((sys_handle)-1)

void sys_sleep_ms(unsigned ms);
// Milliseconds from an arbitrary start, never going back.
uint64_t sys_now_ms();

typedef int (*sys_thread_proc)(void *arg);
// Starts a thread running at once with default stack and security; its handle, or SYS_NO_HANDLE.
// With handle_out, the handle is stored there before proc runs, so the thread itself may overwrite
// that place without racing its creator.
sys_handle sys_thread_start(sys_thread_proc proc, void *arg, sys_handle *handle_out = nullptr);

// The program's own full path, NUL-terminated; its length, or 0 on failure.
int sys_own_path(char *path, int size);
// Starts the program at path with no arguments, detached from this process's console (no window on
// Windows, its own session with standard streams on the null device here). 1 when started.
int sys_start_detached(const char *path);
