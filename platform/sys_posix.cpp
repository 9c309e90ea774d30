#include "sys.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <semaphore.h>

extern char **environ;

void sys_sleep_ms(unsigned ms) {
    struct timespec t = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

uint64_t sys_now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000u + (uint64_t)t.tv_nsec / 1000000u;
}

namespace {
struct thread_start_args {
    sys_thread_proc proc;
    void *arg;
    sem_t *handle_stored; // posted by the creator once the handle is in place; null when not waited for
};

void *thread_entry(void *p) {
    thread_start_args a = *(thread_start_args *)p;
    free(p);
    if (a.handle_stored) {
        while (sem_wait(a.handle_stored) != 0) {
        }
        sem_destroy(a.handle_stored);
        free(a.handle_stored);
    }
    return (void *)(intptr_t)a.proc(a.arg);
}

// Creates the thread with its start arguments; false, with nothing left allocated, when it cannot.
bool create_thread(sys_thread_proc proc, void *arg, sem_t *handle_stored, pthread_t *t) {
    auto *a = (thread_start_args *)malloc(sizeof(thread_start_args));
    if (!a) return false;
    *a = thread_start_args{proc, arg, handle_stored};
    if (pthread_create(t, nullptr, thread_entry, a) == 0) return true;
    free(a);
    return false;
}
} // namespace

sys_handle sys_thread_start(sys_thread_proc proc, void *arg, sys_handle *handle_out) {
    sem_t *handle_stored = nullptr;
    if (handle_out) {
        *handle_out = SYS_NO_HANDLE;
        handle_stored = (sem_t *)malloc(sizeof(sem_t));
        if (!handle_stored || sem_init(handle_stored, 0, 0) != 0) {
            free(handle_stored);
            return SYS_NO_HANDLE;
        }
    }
    pthread_t t;
    if (!create_thread(proc, arg, handle_stored, &t)) {
        if (handle_stored) {
            sem_destroy(handle_stored);
            free(handle_stored);
        }
        return SYS_NO_HANDLE;
    }
    // Threads are never joined: they run until the process ends, as on Windows.
    pthread_detach(t);
    if (handle_out) {
        *handle_out = (sys_handle)t;
        sem_post(handle_stored);
    }
    return (sys_handle)t;
}

sys_handle sys_thread_start_joinable(sys_thread_proc proc, void *arg) {
    pthread_t t;
    return create_thread(proc, arg, nullptr, &t) ? (sys_handle)t : SYS_NO_HANDLE;
}

int sys_thread_join(sys_handle thread) {
    if (thread == SYS_NO_HANDLE) return -1;
    void *result = nullptr;
    if (pthread_join((pthread_t)thread, &result) != 0) return -1;
    return (int)(intptr_t)result;
}

int sys_own_path(char *path, int size) {
    if (size < 2) return 0;
    // readlink cuts a longer path silently; a path that fills the buffer may be cut, and a cut path
    // could name another program, so it counts as a failure, as on Windows.
    ssize_t n = readlink("/proc/self/exe", path, (size_t)size - 1);
    if (n <= 0 || n >= size - 1) return 0;
    path[n] = 0;
    return (int)n;
}

int sys_start_detached(const char *path) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return 0;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return 0;
    }
    // No console: a session of its own and the null device for the standard streams.
    for (int fd = 0; fd < 3; fd++)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    char *argv[] = {const_cast<char *>(path), nullptr};
    pid_t pid;
    int rc = posix_spawn(&pid, path, &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0;
}
