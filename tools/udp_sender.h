// A test fixture: sends one datagram to a port on the loopback address, as a network board would.
#pragma once

// True when the whole datagram was sent.
bool udp_send_loopback(int port, const void *data, int length);
