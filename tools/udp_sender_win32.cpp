#include "udp_sender.h"

#include <winsock2.h>

bool udp_send_loopback(int port, const void *data, int length) {
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
    bool sent = false;
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s != INVALID_SOCKET) {
        struct sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons((u_short)port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sent = sendto(s, (const char *)data, length, 0, (struct sockaddr *)&to, sizeof to) == length;
        closesocket(s);
    }
    WSACleanup();
    return sent;
}
