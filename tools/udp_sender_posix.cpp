/*
 * Loopback sender over a connected UDP socket: connecting fixes the destination once. A later send
 * can then report ECONNREFUSED when an earlier datagram found no receiver.
 */
#include "udp_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

udp_loopback_source::udp_loopback_source(int port) : socket_(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)) {
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t)port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ready_ = socket_ >= 0 && connect((int)socket_, (struct sockaddr *)&to, sizeof to) == 0;
}

udp_loopback_source::~udp_loopback_source() {
    if (socket_ >= 0) close((int)socket_);
}

int udp_loopback_source::send(const void *data, int length) {
    if (!ready_) return -1;
    ssize_t n = ::send((int)socket_, data, (size_t)length, 0);
    if (n == length) return 1;
    // A short send, where 0 <= n < length, also gives -1.
    return n < 0 && errno == ECONNREFUSED ? 0 : -1;
}

bool udp_send_loopback(int port, const void *data, int length) {
    return udp_loopback_source(port).send(data, length) == 1;
}
