#include "bridge.h"

#include "bridge_rules.h"
#include "sim_link.h"

#include <mutex>

namespace {

// Whether the buffer now holds the offset's current bytes. After a failed exchange, or a read that
// could not even be queued, it holds none; computing from it and writing it back would put stale or
// zero bytes into the offset (for a masked item, clear its other bits).
bool read_current(const config_item &item, uint8_t *buffer) {
    return sim_read_fetch(item.offset, item_bytes(item), buffer) == 1;
}

void apply_item(const config_item &item, int32_t value, int flag) {
    int exchanges = item_event_exchanges(item, flag);
    if (exchanges == 0) return;
    // Bytes that no read fills stay 0: the upper four of a size-8 NUMERIC_EVENT item, the fourth of
    // a size-3 loop item.
    uint8_t buffer[CONFIG_RAW_SIZE] = {};
    if (exchanges == 2 && !read_current(item, buffer)) return;
    item_event_bytes(item, value, flag, buffer);
    sim_write_now(item.offset, item_bytes(item), buffer);
}

bool is_polled(int32_t mode) {
    return mode == MODE_DISCRETE_POLLING || mode == MODE_NUMERIC_POLLING;
}

// Called with config_lock held.
void compute_output(int i) {
    config_item &item = config_items[i];
    // A factor 0 counts as 1, and is stored so in the item.
    if (item.mode == MODE_NUMERIC_POLLING && item.factor == 0) item.factor = 1.0f;
    int32_t value;
    if (item_output_value(item, item.raw, &value)) out_values[i] = value;
}

} // namespace

void input_event_dispatch(hub_event event) {
    int flag = event_flag(event.event_type);
    if (flag != EVENT_NONE) input_event_apply(event, flag);
}

void input_event_apply(hub_event event, int flag) {
    int32_t key = ((int32_t)event.port_id << 16) + event.event_id;
    // An item whose mode word was unknown ends the input items, as NOP does.
    for (int i = 0; i < CONFIG_ITEMS_MAX && config_items[i].mode > MODE_NOP; i++) {
        const config_item &item = config_items[i];
        if (item.id == key && item.mode <= MODE_NUMERIC_EVENT) apply_item(item, event.value, flag);
    }
}

int outputs_poll() {
    int queued = 0;
    for (int i = 0; i < CONFIG_ITEMS_MAX && config_items[i].mode != MODE_NOP; i++) {
        config_item &item = config_items[i];
        if (is_polled(item.mode) && sim_read_queue(item.offset, item_bytes(item), item.raw)) queued++;
    }
    // A failed exchange leaves in `raw` what the last good one brought: the outputs keep showing it.
    if (queued > 0) sim_exchange();

    std::lock_guard<std::mutex> lock(config_lock);
    for (int i = 0; i < CONFIG_ITEMS_MAX && config_items[i].mode != MODE_NOP; i++)
        compute_output(i);
    return queued;
}
