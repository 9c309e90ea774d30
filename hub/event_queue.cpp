#include "event_queue.h"

#include "log.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
hub_event event_ring[EVENT_RING_SLOTS];
int ring_head; // slot of the next put
int ring_tail; // slot of the next get
// Read before the lock is taken, so a put racing the enable may still be refused.
std::atomic<int> queue_enabled{0};
// Whether the queue has its lock, as the hub once had a mutex handle that init created and close
// closed. The lock itself lives as long as the program, so a producer that read "open" just before a
// close still takes a lock that exists; it finds the queue closed and is refused.
std::atomic<int> queue_open{0};
std::mutex queue_mutex;
// Wakes a consumer sleeping in event_wait.
std::condition_variable event_arrived;
} // namespace

void event_queue_init() {
    std::lock_guard<std::mutex> lock(queue_mutex);
    ring_head = 0;
    ring_tail = 0;
    for (hub_event &slot : event_ring)
        slot = hub_event{};
    queue_open = 1;
}

void event_queue_enable() {
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (!queue_open) {
        queue_enabled = 0;
        return;
    }
    ring_tail = ring_head;
    queue_enabled = 1;
}

int event_put(hub_event event) {
    if (!queue_enabled || !queue_open) return 0;
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (!queue_open) return 0;
    int next = (ring_head + 1) % EVENT_RING_SLOTS;
    if (next == ring_tail) return 0;
    event_ring[ring_head] = event;
    ring_head = next;
    event_arrived.notify_one();
    return 1;
}

int event_get(hub_event *event) {
    if (!queue_enabled || !queue_open) return 0;
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (!queue_open || ring_head == ring_tail) return 0;
    *event = event_ring[ring_tail];
    ring_tail = (ring_tail + 1) % EVENT_RING_SLOTS;
    return 1;
}

int event_wait(unsigned ms) {
    if (!queue_enabled || !queue_open) return 0;
    std::unique_lock<std::mutex> lock(queue_mutex);
    return event_arrived.wait_for(lock, std::chrono::milliseconds(ms),
                                  [] { return queue_open && ring_head != ring_tail; })
               ? 1
               : 0;
}

void event_flush() {
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (queue_open) ring_tail = ring_head;
}

void event_queue_disable() {
    std::lock_guard<std::mutex> lock(queue_mutex);
    queue_enabled = 0;
    if (queue_open) ring_tail = ring_head;
}

void event_queue_close() {
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        if (!queue_open) return;
        queue_enabled = 0;
        ring_tail = ring_head;
        queue_open = 0;
    }
    log_line("Mutex semaphore handle closed");
}
