// The hub's one endless loop: start-up in its fixed order, then connect to the simulator and run
// passes (poll the outputs, watch for the reload key, apply one board event) until the link drops.
#pragma once

#define HUB_TITLE "TARVIK rev.0.7.7.1.experimental"
#define HUB_CONNECTED_TITLE "TARVIK rev.0.7.7.1.experimental Connected to FSUIPC"

// Never returns.
[[noreturn]] void hub_main_loop();
