// The hub's one endless loop: start-up in its fixed order, then connect to the simulator and run
// passes (poll the outputs, watch for the reload key, apply one board event) until the link drops.
#pragma once

#include "version.h"

#define HUB_TITLE "TARVIK rev." HUB_VERSION
#define HUB_CONNECTED_TITLE "TARVIK rev." HUB_VERSION " Connected to FSUIPC"

// Never returns.
[[noreturn]] void hub_main_loop();
