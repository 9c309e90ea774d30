// A closed descriptor does not wake a thread blocked in recvfrom here, so the receive waits in poll()
// on the socket and on a pipe that a wake writes to.
#include "udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <new>

struct udp_socket {
    int fd;
    int wake_read;
    int wake_write;
};

namespace {

void close_fd(int fd) {
    if (fd >= 0) close(fd);
}

bool make_wake_pipe(int fds[2]) {
    if (pipe(fds) != 0) return false;
    for (int i = 0; i < 2; i++) {
        if (fcntl(fds[i], F_SETFD, FD_CLOEXEC) != 0 || fcntl(fds[i], F_SETFL, O_NONBLOCK) != 0) {
            close(fds[0]);
            close(fds[1]);
            return false;
        }
    }
    return true;
}

} // namespace

udp_socket *udp_socket_open(int port) {
    if (port < 0 || port > 65535) return nullptr;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return nullptr;
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    int fds[2];
    if (bind(fd, (struct sockaddr *)&address, sizeof address) != 0 || !make_wake_pipe(fds)) {
        close(fd);
        return nullptr;
    }
    udp_socket *s = new (std::nothrow) udp_socket{fd, fds[0], fds[1]};
    if (!s) {
        close(fd);
        close(fds[0]);
        close(fds[1]);
    }
    return s;
}

int udp_socket_receive(udp_socket *s, char *buffer, int size, udp_address *sender) {
    for (;;) {
        struct pollfd p[2] = {{s->wake_read, POLLIN, 0}, {s->fd, POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return UDP_WOKEN;
        }
        // The wake byte is left in the pipe: the wake stays in force for every later receive.
        if (p[0].revents) return UDP_WOKEN;
        if (!p[1].revents) continue;
        struct sockaddr_in from = {};
        socklen_t from_size = sizeof from;
        // MSG_TRUNC: the datagram's real length, so that a longer one is seen for what it is.
        ssize_t n = recvfrom(s->fd, buffer, (size_t)(size > 0 ? size : 0), MSG_TRUNC | MSG_DONTWAIT,
                             (struct sockaddr *)&from, &from_size);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return UDP_WOKEN;
        }
        if (n > size) return UDP_DROPPED;
        if (sender) {
            sender->host = ntohl(from.sin_addr.s_addr);
            sender->port = ntohs(from.sin_port);
        }
        return (int)n;
    }
}

void udp_socket_wake(udp_socket *s) {
    char byte = 1;
    // A full pipe already holds a wake.
    while (write(s->wake_write, &byte, 1) < 0 && errno == EINTR) {
    }
}

int udp_socket_port(udp_socket *s) {
    struct sockaddr_in address = {};
    socklen_t size = sizeof address;
    if (getsockname(s->fd, (struct sockaddr *)&address, &size) != 0) return -1;
    return ntohs(address.sin_port);
}

int udp_socket_close(udp_socket *s) {
    if (!s) return -1;
    int rc = close(s->fd) == 0 ? 0 : -1;
    close_fd(s->wake_read);
    close_fd(s->wake_write);
    delete s;
    return rc;
}
