// Winsock. A receive waits on two events, the socket's (WSAEventSelect) and the wake's, rather than in
// a blocking recvfrom that only closesocket could end: closing a socket that another thread is about
// to use could hand its number to a socket opened meanwhile.
#include "udp_socket.h"

#include <winsock2.h>

#include <new>

struct udp_socket {
    SOCKET sock;
    WSAEVENT readable;
    HANDLE woken; // manual reset: once set, it stays set
};

namespace {

void release(udp_socket *s) {
    if (s->sock != INVALID_SOCKET) closesocket(s->sock);
    if (s->readable != WSA_INVALID_EVENT) WSACloseEvent(s->readable);
    if (s->woken) CloseHandle(s->woken);
    delete s;
    WSACleanup();
}

} // namespace

udp_socket *udp_socket_open(int port) {
    if (port < 0 || port > 65535) return nullptr;
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return nullptr;
    udp_socket *s = new (std::nothrow) udp_socket{INVALID_SOCKET, WSA_INVALID_EVENT, nullptr};
    if (!s) {
        WSACleanup();
        return nullptr;
    }
    s->sock = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    s->readable = WSACreateEvent();
    s->woken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons((u_short)port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (s->sock == INVALID_SOCKET || s->readable == WSA_INVALID_EVENT || !s->woken ||
        bind(s->sock, (struct sockaddr *)&address, sizeof address) != 0 ||
        WSAEventSelect(s->sock, s->readable, FD_READ) != 0) {
        release(s);
        return nullptr;
    }
    return s;
}

int udp_socket_receive(udp_socket *s, char *buffer, int size, udp_address *sender) {
    for (;;) {
        HANDLE events[2] = {s->woken, s->readable};
        DWORD which = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (which != WAIT_OBJECT_0 + 1) return UDP_WOKEN;
        // Reset before reading: a datagram that arrives after the read signals the event again.
        WSAResetEvent(s->readable);
        struct sockaddr_in from = {};
        int from_size = sizeof from;
        int n = recvfrom(s->sock, buffer, size > 0 ? size : 0, 0, (struct sockaddr *)&from, &from_size);
        if (n == SOCKET_ERROR) {
            int error = WSAGetLastError();
            if (error == WSAEWOULDBLOCK) continue;
            // The datagram did not fit: Winsock has discarded the rest of it.
            if (error == WSAEMSGSIZE) return UDP_DROPPED;
            return UDP_WOKEN;
        }
        if (sender) {
            sender->host = ntohl(from.sin_addr.s_addr);
            sender->port = ntohs(from.sin_port);
        }
        return n;
    }
}

void udp_socket_wake(udp_socket *s) {
    SetEvent(s->woken);
}

int udp_socket_port(udp_socket *s) {
    struct sockaddr_in address = {};
    int size = sizeof address;
    if (getsockname(s->sock, (struct sockaddr *)&address, &size) != 0) return -1;
    return ntohs(address.sin_port);
}

int udp_socket_close(udp_socket *s) {
    if (!s) return -1;
    int rc = closesocket(s->sock) == 0 ? 0 : -1;
    s->sock = INVALID_SOCKET;
    release(s);
    return rc;
}
