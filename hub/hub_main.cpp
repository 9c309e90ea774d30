#include "hub_main.h"

#include "bridge.h"
#include "config.h"
#include "console.h"
#include "discovery.h"
#include "event_queue.h"
#include "log.h"
#include "serial.h"
#include "sim_link.h"
#include "sys.h"

#include <cstdio>

namespace {

const unsigned reconnect_wait_ms = 5000;
// A pass that polled nothing and found no event or key waits this long for the next event, so an
// idle hub does not spin a core; a key is seen at the latest after this wait.
const unsigned idle_wait_ms = 20;

bool is_reload_key(int key) {
    return ((key & ~0x20) & 0xFFFF) == 'L';
}

void print_event(const hub_event &e) {
    printf("event_type:%03d port_id:%02d event_id:%04X(", e.event_type, e.port_id, e.event_id);
    console_color(COLOR_GREEN);
    printf("%04d", e.event_id);
    console_color(COLOR_NORMAL);
    printf(") value:%d\n", e.value);
}

// One pass; whether it did anything (a poll round trip, a key or an event).
bool run_pass() {
    int polled = outputs_poll();
    int key = console_get_key();
    if (key != -1 && is_reload_key(key)) config_load("");
    hub_event e;
    if (event_get(&e)) {
        input_event_dispatch(e);
        print_event(e);
        return true;
    }
    return polled > 0 || key != -1;
}

} // namespace

void hub_main_loop() {
    log_line("TARVIK " HUB_VERSION);
    log_delete();
    config_load("");
    event_queue_init();
    devices_detect_and_start(serial_workers);
    event_queue_enable();
    printf("Waitnig for FSUIPC\n");

    for (;;) {
        if (sim_link_open()) {
            console_set_title(HUB_CONNECTED_TITLE);
            sim_link_set();
        } else {
            sys_sleep_ms(reconnect_wait_ms);
        }
        do {
            if (!run_pass()) event_wait(idle_wait_ms);
        } while (sim_link_state());
    }
}
