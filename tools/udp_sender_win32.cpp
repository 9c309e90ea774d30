/*
 * Winsock version of the loopback sender. Each instance calls WSAStartup itself, and it calls
 * WSACleanup whenever it gives up a socket it opened, so instances can be made and dropped
 * independently.
 */
#include "udp_sender.h"

#include <winsock2.h>

udp_loopback_source::udp_loopback_source(int port) {
    WSADATA wsa;
    // On failure socket_ stays -1 and ready_ false, so send returns -1 and the destructor does
    // nothing.
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return;
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        WSACleanup();
        return;
    }
    socket_ = (long long)s;
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons((u_short)port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ready_ = connect(s, (struct sockaddr *)&to, sizeof to) == 0;
}

udp_loopback_source::~udp_loopback_source() {
    if (socket_ < 0) return;
    closesocket((SOCKET)socket_);
    WSACleanup();
}

int udp_loopback_source::send(const void *data, int length) {
    if (!ready_) return -1;
    int n = ::send((SOCKET)socket_, (const char *)data, length, 0);
    if (n == length) return 1;
    // Windows reports a port that nobody receives on as a reset of the "connection".
    return n == SOCKET_ERROR && WSAGetLastError() == WSAECONNRESET ? 0 : -1;
}

bool udp_send_loopback(int port, const void *data, int length) {
    return udp_loopback_source(port).send(data, length) == 1;
}
