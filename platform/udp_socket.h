// One UDP socket bound to a port on all local IPv4 addresses, with a receive that another thread can
// wake. Winsock on Windows (the sockets library is started by the open and released by the close of
// each socket, so the two always pair), BSD sockets elsewhere.
//
// Principles of operation: one thread receives, any thread may wake it. A wake is sticky: the receive
// that waits and every later one return UDP_WOKEN, so a stop cannot slip in between the receiver's
// test of its flag and its next wait. Closing while a receive still runs is the caller's fault: wake,
// wait for the receiver, then close.
#pragma once

#include <cstdint>

// An IPv4 address and port in host byte order.
struct udp_address {
    uint32_t host;
    uint16_t port;
};

struct udp_socket;

// A receive ended by udp_socket_wake, or by a failure of the socket.
#define UDP_WOKEN (-1)
// A datagram longer than the buffer arrived; it was discarded whole.
#define UDP_DROPPED (-2)

// A socket bound to port on all local addresses, without address reuse, so a port that another socket
// holds is refused. nullptr when the socket cannot be made or bound (everything taken is released).
udp_socket *udp_socket_open(int port);
// Waits for one datagram: its length (0 for an empty one), with its sender in *sender when sender is
// not null; UDP_DROPPED or UDP_WOKEN as above.
int udp_socket_receive(udp_socket *s, char *buffer, int size, udp_address *sender);
// Wakes the receive that waits now and every later one. Safe from any thread while the socket is open.
void udp_socket_wake(udp_socket *s);
// The port the socket is bound to (the one the system chose when it was opened with port 0).
int udp_socket_port(udp_socket *s);
// Closes the socket and releases what its open took: 0, or -1 when the system's close failed.
int udp_socket_close(udp_socket *s);
