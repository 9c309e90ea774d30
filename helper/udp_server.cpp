#include "udp_server.h"

UdpServer::UdpServer()
    : sock(nullptr), address{0, 0}, peerAddress{0, 0}, running(0), thread(SYS_NO_HANDLE), callback(nullptr) {}

UdpServer::~UdpServer() {
    Stop();
}

void UdpServer::SetCallback(DataCallback callback) {
    this->callback = callback;
}

int UdpServer::Start(int port) {
    Stop();
    running = 0;
    sock = udp_socket_open(port);
    if (!sock) return -1;
    address = udp_address{0, (uint16_t)port};
    running = 1;
    thread = sys_thread_start_joinable(ReadingThread, this);
    if (thread == SYS_NO_HANDLE) {
        running = 0;
        udp_socket_close(sock);
        sock = nullptr;
        return -1;
    }
    return 0;
}

int UdpServer::Stop() {
    running = 0;
    if (!sock) return -1;
    // Closing a socket does not wake a receive everywhere: the wake does, then the thread is gone
    // before its socket is.
    udp_socket_wake(sock);
    if (thread != SYS_NO_HANDLE) {
        sys_thread_join(thread);
        thread = SYS_NO_HANDLE;
    }
    int result = udp_socket_close(sock);
    sock = nullptr;
    return result;
}

int UdpServer::ReadingThread(void *arg) {
    UdpServer *server = (UdpServer *)arg;
    char buffer[UDP_SERVER_DATAGRAM_MAX];
    while (server->running.load()) {
        int n = udp_socket_receive(server->sock, buffer, sizeof buffer, &server->address);
        if (n == UDP_WOKEN) break;
        // A datagram too long for the buffer, or an empty one, is anyone's on the network: it must not
        // end reception while the dialog shows the receiver started.
        if (n <= 0) continue;
        DataCallback receiver = server->callback.load();
        if (receiver) receiver(buffer, n);
    }
    return 0;
}
