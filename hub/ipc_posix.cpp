// Offset-protocol transport for POSIX systems, standing in for window messages and paging-file
// mappings (see ipc.h for the shape of the exchange).
#include "ipc.h"
#include "ipc_posix.h"
#include "log.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Atoms and registered messages share one table, as they share the atom range on Windows.
#define ATOM_SLOTS 16
#define ATOM_FIRST 0xC000
#define ATOM_NAME_MAX 255 // the longest atom name Windows accepts

struct atom_slot {
    int references;
    char name[ATOM_NAME_MAX + 1];
};
atom_slot atoms[ATOM_SLOTS];

// Windows found so far; the handle is the slot number.
#define WINDOW_SLOTS 4
char window_paths[WINDOW_SLOTS][sizeof(sockaddr_un::sun_path)];

// The blocks made so far, by descriptor, with the name their atom carries: the name finds the
// descriptor to pass with a message. The block itself has no name in any shared namespace.
#define MAPPING_SLOTS 4
struct mapping_slot {
    int fd; // -1 = free
    char name[ATOM_NAME_MAX + 1];
};
mapping_slot mappings[MAPPING_SLOTS] = {{-1, ""}, {-1, ""}, {-1, ""}, {-1, ""}};

int mapping_fd(const char *name) {
    for (const mapping_slot &slot : mappings)
        if (slot.fd != -1 && strcmp(slot.name, name) == 0) return slot.fd;
    return -1;
}

int find_atom(const char *name) {
    for (int i = 0; i < ATOM_SLOTS; i++)
        if (atoms[i].references > 0 && strcmp(atoms[i].name, name) == 0) return i;
    return -1;
}

const char *atom_name(unsigned atom) {
    if (atom < ATOM_FIRST || atom >= ATOM_FIRST + ATOM_SLOTS) return nullptr;
    const atom_slot &slot = atoms[atom - ATOM_FIRST];
    return slot.references > 0 ? slot.name : nullptr;
}

bool fill_address(const char *path, sockaddr_un *address) {
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (strlen(path) >= sizeof address->sun_path) return false;
    strcpy(address->sun_path, path);
    return true;
}

// A connection to the socket at path, or -1 with errno set. Connecting waits at most timeout_ms.
int connect_to(const char *path, unsigned timeout_ms) {
    sockaddr_un address;
    if (!fill_address(path, &address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1) return -1;
    struct timeval t = {(time_t)(timeout_ms / 1000), (suseconds_t)(timeout_ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
    if (connect(fd, (sockaddr *)&address, sizeof address) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// Why dir cannot hold the sockets, in reason; false when it can. It must be a real directory of this
// user that nobody else can enter, or anyone could stand in for the simulator.
bool directory_unusable(const char *dir, char *reason, size_t size) {
    struct stat s;
    if (lstat(dir, &s) != 0)
        snprintf(reason, size, "%s", strerror(errno));
    else if (S_ISLNK(s.st_mode))
        snprintf(reason, size, "it is a symbolic link, which could be bent elsewhere");
    else if (!S_ISDIR(s.st_mode))
        snprintf(reason, size, "it is not a directory");
    else if (s.st_uid != geteuid())
        snprintf(reason, size, "it belongs to another user (uid %u)", (unsigned)s.st_uid);
    else if (s.st_mode & 077)
        snprintf(reason, size, "others may enter it (mode %04o, it must be 0700)",
                 (unsigned)(s.st_mode & 07777));
    else
        return false;
    return true;
}

// The directory chosen by the variables, or the own one under /tmp (made when missing) in own.
const char *chosen_dir(char *own, size_t size) {
    const char *chosen = getenv(IPC_DIR_VARIABLE);
    if (!chosen || !*chosen) chosen = getenv("XDG_RUNTIME_DIR");
    if (chosen && *chosen) return chosen;
    snprintf(own, size, "/tmp/tarvik-%u", (unsigned)geteuid());
    // An existing entry is checked like any other, whoever made it.
    mkdir(own, 0700);
    return own;
}

// What was said last about an unusable directory; empty while it serves.
char reported_problem[sizeof(sockaddr_un::sun_path) + 128];

// A directory the hub cannot use would leave it waiting for the simulator in silence: say which and
// why, once for as long as the same problem lasts.
void report_directory(const char *class_name) {
    char own[64], reason[96], problem[sizeof reported_problem];
    const char *dir = chosen_dir(own, sizeof own);
    if (!directory_unusable(dir, reason, sizeof reason))
        snprintf(reason, sizeof reason, "the path of its socket %s is too long", class_name);
    snprintf(problem, sizeof problem, "%s: %s", dir, reason);
    if (strcmp(problem, reported_problem) == 0) return;
    strcpy(reported_problem, problem);
    log_line("Cannot look for the simulator in the socket directory %s", problem);
}

} // namespace

int ipc_socket_dir(char *dir, int size) {
    char own[64], reason[96];
    const char *chosen = chosen_dir(own, sizeof own);
    if ((int)strlen(chosen) >= size || directory_unusable(chosen, reason, sizeof reason)) return 0;
    strcpy(dir, chosen);
    return 1;
}

int ipc_socket_path(const char *class_name, char *path, int size) {
    char dir[sizeof(sockaddr_un::sun_path)];
    if (!ipc_socket_dir(dir, sizeof dir)) return 0;
    int n = snprintf(path, (size_t)size, "%s/%s", dir, class_name);
    return n > 0 && n < size && n < (int)sizeof(sockaddr_un::sun_path);
}

sys_handle ipc_find_window(const char *class_name) {
    char path[sizeof(sockaddr_un::sun_path)];
    if (!ipc_socket_path(class_name, path, sizeof path)) {
        report_directory(class_name);
        return SYS_NO_HANDLE;
    }
    reported_problem[0] = 0;
    // A socket file outlives a crashed server; only one that answers a connection is a window.
    int fd = connect_to(path, 2000);
    if (fd == -1) return SYS_NO_HANDLE;
    close(fd);
    int free_slot = -1;
    for (int i = 0; i < WINDOW_SLOTS; i++) {
        if (strcmp(window_paths[i], path) == 0) return i;
        if (free_slot == -1 && !window_paths[i][0]) free_slot = i;
    }
    if (free_slot == -1) free_slot = 0;
    strcpy(window_paths[free_slot], path);
    return free_slot;
}

unsigned ipc_register_message(const char *name) {
    int i = find_atom(name);
    if (i != -1) return ATOM_FIRST + i;
    // Registered messages live as long as the process.
    uint16_t atom = ipc_add_atom(name);
    return atom;
}

unsigned ipc_process_id() {
    return (unsigned)getpid();
}

uint16_t ipc_add_atom(const char *name) {
    if (!*name || strlen(name) > ATOM_NAME_MAX) return 0;
    int i = find_atom(name);
    if (i == -1) {
        for (i = 0; i < ATOM_SLOTS && atoms[i].references > 0; i++) {
        }
        if (i == ATOM_SLOTS) return 0;
        strcpy(atoms[i].name, name);
    }
    atoms[i].references++;
    return (uint16_t)(ATOM_FIRST + i);
}

void ipc_delete_atom(uint16_t atom) {
    if (!atom_name(atom)) return;
    atoms[atom - ATOM_FIRST].references--;
}

sys_handle ipc_create_mapping(const char *name, unsigned size) {
    int slot = 0;
    while (slot < MAPPING_SLOTS && mappings[slot].fd != -1)
        slot++;
    // A name of this process in use already: made twice, as on Windows, it would be the same block.
    if (slot == MAPPING_SLOTS || strlen(name) > ATOM_NAME_MAX || mapping_fd(name) != -1) return SYS_NO_HANDLE;
    // Anonymous memory: nothing another user could create first, and nothing left behind when the
    // process ends, whatever ends it. The peer gets the descriptor itself with each message. The name
    // given here only labels it in /proc.
    int fd = memfd_create("FsasmLib:IPC", MFD_CLOEXEC);
    if (fd == -1) return SYS_NO_HANDLE;
    if (ftruncate(fd, (off_t)size) != 0) {
        close(fd);
        return SYS_NO_HANDLE;
    }
    mappings[slot].fd = fd;
    strcpy(mappings[slot].name, name);
    return fd;
}

void *ipc_map_view(sys_handle mapping, unsigned size) {
    void *view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, (int)mapping, 0);
    return view == MAP_FAILED ? nullptr : view;
}

void ipc_unmap_view(void *view, unsigned size) {
    munmap(view, size);
}

void ipc_close_mapping(sys_handle mapping) {
    for (mapping_slot &slot : mappings)
        if (slot.fd == (int)mapping) slot.fd = -1;
    close((int)mapping);
}

namespace {

// The message line, with the block's descriptor when the process has a block of that name (the peer
// could not find it otherwise, as a mapping name that names nothing on Windows).
ssize_t send_line(int fd, const char *line, size_t length, int block_fd) {
    struct iovec part = {(void *)line, length};
    struct msghdr message;
    memset(&message, 0, sizeof message);
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    union {
        char bytes[CMSG_SPACE(sizeof(int))];
        struct cmsghdr align;
    } control;
    if (block_fd != -1) {
        memset(&control, 0, sizeof control);
        message.msg_control = control.bytes;
        message.msg_controllen = sizeof control.bytes;
        struct cmsghdr *c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        memcpy(CMSG_DATA(c), &block_fd, sizeof(int));
    }
    return sendmsg(fd, &message, MSG_NOSIGNAL);
}

} // namespace

int ipc_send(sys_handle window, unsigned message, uint16_t atom, unsigned timeout_ms, intptr_t *reply,
             unsigned long *error) {
    *error = 0;
    const char *message_name = atom_name(message);
    const char *mapping_name = atom_name(atom);
    if (window < 0 || window >= WINDOW_SLOTS || !window_paths[window][0] || !message_name || !mapping_name) {
        *error = EINVAL;
        return 0;
    }
    uint64_t deadline = sys_now_ms() + timeout_ms;
    int fd = connect_to(window_paths[window], timeout_ms);
    if (fd == -1) {
        // A connection that cannot even be made is a failed send, not a slow peer.
        *error = errno == EAGAIN || errno == EINPROGRESS ? 0 : (unsigned long)errno;
        return 0;
    }
    char line[2 * ATOM_NAME_MAX + 4];
    int length = snprintf(line, sizeof line, "%s %s\n", message_name, mapping_name);
    if (send_line(fd, line, (size_t)length, mapping_fd(mapping_name)) != length) {
        *error = errno == EAGAIN ? 0 : (unsigned long)(errno ? errno : EPIPE);
        close(fd);
        return 0;
    }
    char answer[32];
    int got = 0;
    for (;;) {
        uint64_t now = sys_now_ms();
        if (now >= deadline) break;
        struct pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, (int)(deadline - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        ssize_t n = read(fd, answer + got, sizeof answer - 1 - (size_t)got);
        if (n <= 0) {
            // The peer went away without answering, as a window destroyed during the send.
            *error = n == 0 ? ECONNRESET : (unsigned long)errno;
            close(fd);
            return 0;
        }
        got += (int)n;
        answer[got] = 0;
        if (strchr(answer, '\n')) {
            close(fd);
            char *end;
            long value = strtol(answer, &end, 10);
            if (end == answer || *end != '\n') {
                *error = EPROTO;
                return 0;
            }
            *reply = (intptr_t)value;
            return 1;
        }
        if (got == (int)sizeof answer - 1) {
            *error = EPROTO;
            close(fd);
            return 0;
        }
    }
    close(fd);
    return 0; // timed out, *error stays 0
}
