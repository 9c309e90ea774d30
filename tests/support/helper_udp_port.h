// A UDP port on the loopback address for the helper's receiver tests, chosen by the system.
#pragma once

#include "udp_socket.h"

// A port that was free a moment ago (another program may take it before the test binds it); -1 when
// no socket could be opened to ask.
inline int FreeUdpPort() {
    udp_socket *probe = udp_socket_open(0);
    if (!probe) return -1;
    const int port = udp_socket_port(probe);
    udp_socket_close(probe);
    return port;
}
