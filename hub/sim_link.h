// The link between the hub and the simulator: opening the offset-interface client and logging what it
// found, one-request reads and writes that drop the link flag when an exchange fails, and the link flag
// itself.
//
// Everything here runs on the main thread, except sim_link_state, which the device threads read to
// decide whether to send their output frames.
#pragma once

#include "version.h"

#include <atomic>
#include <cstdint>

#define SIM_LINK_FAILED_TITLE "TARVIK rev." HUB_VERSION "    Failed to open link to FSUIPC"

// 1 while the simulator is reachable. Set by the main loop after a successful sim_link_open, cleared
// by any failed exchange; the device threads read it.
extern std::atomic<int> sim_link_ok;

// Opens the client for any simulator and logs the simulator clock, the simulator's name and the
// module's version. 1 when open. On failure sets the failure title, closes the client and returns 0;
// an open client also fails (and is closed), so a dropped link takes two calls to come back.
int sim_link_open();
// One read (or write) in an exchange of its own. 1 when done, and also when the request cannot even
// be queued (client closed, no room; nothing printed). 0 when the exchange failed: its text is printed
// as a line and the link flag cleared.
int sim_read_now(uint32_t offset, uint32_t size, void *destination);
int sim_write_now(uint32_t offset, uint32_t size, const void *source);
// sim_read_now for a caller that must know whether the destination now holds the offset's bytes:
// 1 when the exchange brought them, 0 when it failed (printed, flag cleared), -1 when the request
// could not be queued (nothing printed, flag unchanged, destination untouched).
int sim_read_fetch(uint32_t offset, uint32_t size, void *destination);
// A read queued for the next sim_exchange: 1 when queued; 0 when it cannot be (client closed, no room),
// with the reason printed as a line and the link flag cleared.
int sim_read_queue(uint32_t offset, uint32_t size, void *destination);
// Carries out every queued request in one exchange: 1 when done, 0 when it failed (printed, flag
// cleared; the read destinations keep what they held).
int sim_exchange();
// What every failed exchange does: the result code's text as a line on the console, the link flag
// cleared.
void sim_exchange_failed(int result);

void sim_link_set();
void sim_link_clear();
int sim_link_state();
