// The hand-over of device events from the device threads (producers) to the main loop (the one
// consumer): a ring of 100 slots behind one lock, holding at most 99 events, with an enabled flag
// that keeps events out until the hub is ready for them.
#pragma once

#include <cstdint>

struct hub_event {
    uint8_t event_type; // the frame's kind digit, 0 to 15
    uint8_t port_id;    // device number of the board that sent it
    uint16_t event_id;  // the control's number on its board
    int32_t value;      // 16-bit value of the long frames, 0 otherwise
};
static_assert(sizeof(hub_event) == 8, "hub_event is copied as 8 bytes");

#define EVENT_RING_SLOTS 100

// Clears the ring and opens the queue (gives it its lock); the queue stays disabled.
void event_queue_init();
// Drops waiting events and lets events in.
void event_queue_enable();
// 1 when stored; 0 when disabled, without a lock, or full (the event is dropped).
int event_put(hub_event event);
// 1 and the oldest event; 0 (the record untouched) when disabled, without a lock, or empty.
int event_get(hub_event *event);
// Waits until an event is waiting or ms have passed; 1 when one waits. Lets an idle consumer sleep
// instead of polling.
int event_wait(unsigned ms);
void event_flush();
void event_queue_disable();
// Disables the queue, drops what waits and logs that it did; every later put and get is refused, also
// one already under way in another thread, until event_queue_init opens the queue again.
void event_queue_close();
