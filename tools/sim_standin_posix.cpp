// The stand-in's server for the hub's POSIX transport: a listening socket named after the window
// class, one connection per message, the block passed with the message as a descriptor.
#include "sim_standin.h"

#include "fsuipc.h"
#include "ipc_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// The block of the last exchange stays mapped while the client keeps using it: mapping and unmapping
// it for every message would cost more than the exchange itself (an unmap in a process with threads
// interrupts every processor that ran one), and the stand-in would then stand in for a slow module.
struct mapped_block {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    void *view = nullptr;
};

struct sim_standin::server {
    int listen_fd = -1;
    int wake[2] = {-1, -1};
    std::string path;
    std::thread thread;
    mapped_block block; // the server thread's own
};

namespace {

// Waits until fd is readable; false when the stand-in is stopping or timeout_ms (-1 = none) passed.
bool wait_readable(int fd, int wake_fd, int timeout_ms) {
    for (;;) {
        struct pollfd p[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
        int n = poll(p, 2, timeout_ms);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 && !p[1].revents && p[0].revents;
    }
}

void answer(int fd, intptr_t reply) {
    char line[32];
    int n = snprintf(line, sizeof line, "%ld\n", (long)reply);
    if (send(fd, line, (size_t)n, MSG_NOSIGNAL) != n) {
        // The client gave up already; nothing to tell it.
    }
}

void forget_block(mapped_block *block) {
    if (block->view) munmap(block->view, FSUIPC_BLOCK_SIZE);
    *block = mapped_block();
}

// The client's block from the descriptor the message brought: the one mapped already when it is still
// the same object (a client that reconnects makes a new one under a name it may have used before).
void *map_block(mapped_block *block, const char *name, int block_fd) {
    struct stat s;
    if (block_fd == -1 || fstat(block_fd, &s) != 0 || !S_ISREG(s.st_mode) || s.st_size < FSUIPC_BLOCK_SIZE)
        return nullptr;
    if (block->view && block->name == name && block->device == s.st_dev && block->inode == s.st_ino)
        return block->view;
    forget_block(block);
    void *view = mmap(nullptr, FSUIPC_BLOCK_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, block_fd, 0);
    if (view == MAP_FAILED) return nullptr;
    block->name = name;
    block->device = s.st_dev;
    block->inode = s.st_ino;
    block->view = view;
    return view;
}

// Reads what is there of the line into line + got; a descriptor that comes with it goes to *block_fd
// (the first one; any more are closed). The bytes read, 0 at the end, -1 on failure.
ssize_t read_part(int fd, char *line, size_t room, int *block_fd) {
    struct iovec part = {line, room};
    struct msghdr message;
    memset(&message, 0, sizeof message);
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    union {
        char bytes[CMSG_SPACE(4 * sizeof(int))];
        struct cmsghdr align;
    } control;
    message.msg_control = control.bytes;
    message.msg_controllen = sizeof control.bytes;
    ssize_t n = recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
    if (n < 0) return -1;
    for (struct cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; i++) {
            int received;
            memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            if (*block_fd == -1)
                *block_fd = received;
            else
                close(received);
        }
    }
    return n;
}

void serve_message(sim_standin *standin, mapped_block *block, int fd, int wake_fd, int *block_fd) {
    char line[160];
    size_t got = 0;
    while (got < sizeof line - 1) {
        if (!wait_readable(fd, wake_fd, 2000)) return;
        ssize_t n = read_part(fd, line + got, sizeof line - 1 - got, block_fd);
        if (n <= 0) return; // a probe that only looked for the window
        got += (size_t)n;
        line[got] = 0;
        if (strchr(line, '\n')) break;
    }
    line[got] = 0;
    char message[64], name[80];
    if (sscanf(line, "%63s %79s", message, name) != 2 || strcmp(message, FSUIPC_MESSAGE_NAME) != 0 ||
        !sim_standin::valid_mapping_name(name)) {
        answer(fd, 0); // a message the module does not know
        return;
    }
    void *view = map_block(block, name, *block_fd);
    if (!view) {
        answer(fd, 0);
        return;
    }
    intptr_t reply = 0;
    bool replies = standin->serve_block((uint8_t *)view, FSUIPC_BLOCK_SIZE, name, &reply);
    if (replies)
        answer(fd, reply);
    else
        wait_readable(fd, wake_fd, -1); // until the client gives up and hangs up
}

void serve_connection(sim_standin *standin, mapped_block *block, int fd, int wake_fd) {
    int block_fd = -1;
    serve_message(standin, block, fd, wake_fd, &block_fd);
    // The mapping, if one was made, keeps the block.
    if (block_fd != -1) close(block_fd);
}

} // namespace

bool sim_standin::start() {
    if (server_) return true;
    char path[sizeof(sockaddr_un::sun_path)];
    if (!ipc_socket_path(class_name_.c_str(), path, sizeof path)) return false;
    sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, path);

    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1) return false;
    // A socket that answers belongs to a running server; one that does not is left from a dead one.
    if (connect(fd, (sockaddr *)&address, sizeof address) == 0) {
        close(fd);
        return false;
    }
    close(fd);
    unlink(path);

    server *s = new server;
    s->path = path;
    s->listen_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s->listen_fd == -1 || bind(s->listen_fd, (sockaddr *)&address, sizeof address) != 0 ||
        listen(s->listen_fd, 16) != 0 || pipe2(s->wake, O_CLOEXEC) != 0) {
        if (s->listen_fd != -1) close(s->listen_fd);
        unlink(path);
        delete s;
        return false;
    }
    int listen_fd = s->listen_fd, wake_fd = s->wake[0];
    mapped_block *block = &s->block;
    s->thread = std::thread([this, listen_fd, wake_fd, block] {
        while (wait_readable(listen_fd, wake_fd, -1)) {
            int connection = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection == -1) continue;
            serve_connection(this, block, connection, wake_fd);
            close(connection);
        }
        forget_block(block);
    });
    server_ = s;
    return true;
}

void sim_standin::stop() {
    if (!server_) return;
    char byte = 1;
    if (write(server_->wake[1], &byte, 1) != 1) {
        // The pipe is empty and ours; this cannot fail short of the process falling apart.
    }
    server_->thread.join();
    close(server_->listen_fd);
    close(server_->wake[0]);
    close(server_->wake[1]);
    unlink(server_->path.c_str());
    delete server_;
    server_ = nullptr;
}

sim_standin::~sim_standin() {
    stop();
}

namespace {
char isolated_dir[64];
void remove_isolated_dir() {
    rmdir(isolated_dir);
}
} // namespace

void sim_standin::isolate() {
    if (isolated_dir[0]) return;
    strcpy(isolated_dir, "/tmp/tarvik-ipc-XXXXXX");
    // mkdtemp makes it 0700, as the transport demands.
    if (!mkdtemp(isolated_dir)) {
        isolated_dir[0] = 0;
        return;
    }
    setenv(IPC_DIR_VARIABLE, isolated_dir, 1);
    atexit(remove_isolated_dir);
}
