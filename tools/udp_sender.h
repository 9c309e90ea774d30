// A test fixture: datagrams to a port on the loopback address, as a network board would send them.
#pragma once

// Datagrams from one socket, aimed once at a port on the loopback address: as fast as a flood sends.
class udp_loopback_source {
  public:
    explicit udp_loopback_source(int port);
    ~udp_loopback_source();
    udp_loopback_source(const udp_loopback_source &) = delete;
    udp_loopback_source &operator=(const udp_loopback_source &) = delete;

    // The socket is open and aimed at the port.
    bool ready() const { return ready_; }
    // 1: the whole datagram was sent. 0: refused, as happens now and then while nobody receives on the
    // port (yet, or any more); a flood goes on. -1: the socket failed.
    int send(const void *data, int length);

  private:
    long long socket_ = -1;
    bool ready_ = false;
};

// One datagram from a socket of its own. True when the whole datagram was sent.
bool udp_send_loopback(int port, const void *data, int length);
