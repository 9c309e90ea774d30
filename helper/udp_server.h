// The helper's UDP receiver: one socket bound to a chosen port on all local addresses, a receive
// thread, and every datagram handed to a DataCallback (frames from a network source, a two-digit
// source id before each).
//
// Threads: Start, Stop, SetCallback and the destructor belong to one thread (the dialog's); the
// receive thread writes `address` and calls the callback. While it runs only the callback reads
// `address`, taking the sender along to the thread that keeps `peerAddress` (the dialog's). Stop
// wakes the receive thread and waits for it, so the callback must never wait for the thread that
// stops the receiver.
#pragma once

#include "data_callback.h"
#include "sys.h"
#include "udp_socket.h"

#include <atomic>

// The largest datagram delivered; a longer one is dropped and reception goes on.
#define UDP_SERVER_DATAGRAM_MAX 2048

class UdpServer {
  public:
    UdpServer();
    // Stops a receiver that still runs.
    ~UdpServer();
    UdpServer(const UdpServer &) = delete;
    UdpServer &operator=(const UdpServer &) = delete;

    // Set it before Start.
    void SetCallback(DataCallback callback);
    // 0 when the socket is bound to port on all local addresses and the receive thread runs, -1
    // otherwise (also for a port that another program holds: no address reuse). A receiver that
    // still runs is stopped first.
    int Start(int port);
    // Wakes the receive thread, waits for it and closes the socket: 0, or -1 when there was nothing to
    // stop or the close failed. Harmless before any Start and when called twice.
    int Stop();
    // The receive thread; its argument is the UdpServer.
    static int ReadingThread(void *server);

    udp_socket *sock;         // nullptr while stopped
    udp_address address;      // the bind address, then the sender of the datagram being delivered
    udp_address peerAddress;  // the sender whose frames were accepted; not touched by the receiver
    std::atomic<int> running; // the receive loop runs while it is 1
    sys_handle thread;        // SYS_NO_HANDLE while stopped
    std::atomic<DataCallback> callback;
};
