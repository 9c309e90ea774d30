// Threads, time and processes: the few operating-system services both programs need, one header with
// a Windows and a POSIX backend behind it.
//
// Callers: the hub (its device threads are detached and run until the process ends; the main loop's
// clock and waits; the AS_DAEMON start), the helper (reader threads it stops and waits for), the tests.
// Both backends promise the same: the clock is monotonic in milliseconds, a detached thread's handle
// can be stored where the thread itself will look before the thread runs, and a joinable thread is
// waited for and released by exactly one sys_thread_join.
#pragma once

#include <cstdint>

// An operating-system handle (thread, port) as the programs' tables hold it; -1 means none.
typedef intptr_t sys_handle;
#define SYS_NO_HANDLE ((sys_handle)-1)

void sys_sleep_ms(unsigned ms);
// Milliseconds from an arbitrary start, never going back.
uint64_t sys_now_ms();

typedef int (*sys_thread_proc)(void *arg);
// Starts a thread running at once with default stack and security, never to be waited for; its
// handle, or SYS_NO_HANDLE. With handle_out, the handle is stored there before proc runs, so the
// thread itself may overwrite that place without racing its creator.
sys_handle sys_thread_start(sys_thread_proc proc, void *arg, sys_handle *handle_out = nullptr);

// Starts a thread that its creator stops by its own means and then waits for with sys_thread_join;
// its handle, or SYS_NO_HANDLE.
sys_handle sys_thread_start_joinable(sys_thread_proc proc, void *arg);
// Waits until a thread of sys_thread_start_joinable has returned and releases it: proc's result, or -1
// for SYS_NO_HANDLE. Every joinable thread must be joined exactly once.
int sys_thread_join(sys_handle thread);

// The program's own full path, NUL-terminated; its length, or 0 on failure.
int sys_own_path(char *path, int size);
// Starts the program at path with no arguments, detached from this process's console (no window on
// Windows, its own session with standard streams on the null device here). 1 when started.
int sys_start_detached(const char *path);
