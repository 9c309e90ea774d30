#include "event_queue.h"

#include "log.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

namespace {
hub_event event_ring[EVENT_RING_SLOTS];
int ring_head; // slot of the next put
int ring_tail; // slot of the next get
// Read before the lock is taken, so a put racing the enable may still be refused.
std::atomic<int> queue_enabled{0};

// The lock lives in static storage; "no lock" is a null pointer, as a closed handle was.
alignas(std::mutex) unsigned char mutex_storage[sizeof(std::mutex)];
std::atomic<std::mutex *> queue_mutex{nullptr};
// Wakes a consumer sleeping in event_wait; waited on with queue_mutex.
std::condition_variable_any event_arrived;
} // namespace

void event_queue_init() {
    ring_head = 0;
    ring_tail = 0;
    for (hub_event &slot : event_ring) slot = hub_event{};
    if (!queue_mutex.load()) queue_mutex.store(new (mutex_storage) std::mutex);
}

void event_queue_enable() {
    std::mutex *m = queue_mutex.load();
    if (!m) {
        queue_enabled = 0;
        return;
    }
    std::lock_guard<std::mutex> lock(*m);
    ring_tail = ring_head;
    queue_enabled = 1;
}

int event_put(hub_event event) {
    std::mutex *m = queue_mutex.load();
    if (!queue_enabled || !m) return 0;
    std::lock_guard<std::mutex> lock(*m);
    int next = (ring_head + 1) % EVENT_RING_SLOTS;
    if (next == ring_tail) return 0;
    event_ring[ring_head] = event;
    ring_head = next;
    event_arrived.notify_one();
    return 1;
}

int event_get(hub_event *event) {
    std::mutex *m = queue_mutex.load();
    if (!queue_enabled || !m) return 0;
    std::lock_guard<std::mutex> lock(*m);
    if (ring_head == ring_tail) return 0;
    *event = event_ring[ring_tail];
    ring_tail = (ring_tail + 1) % EVENT_RING_SLOTS;
    return 1;
}

int event_wait(unsigned ms) {
    std::mutex *m = queue_mutex.load();
    if (!queue_enabled || !m) return 0;
    std::unique_lock<std::mutex> lock(*m);
    return event_arrived.wait_for(lock, std::chrono::milliseconds(ms), [] { return ring_head != ring_tail; }) ? 1 : 0;
}

void event_flush() {
    std::mutex *m = queue_mutex.load();
    if (!m) return;
    std::lock_guard<std::mutex> lock(*m);
    ring_tail = ring_head;
}

void event_queue_disable() {
    std::mutex *m = queue_mutex.load();
    if (!m) {
        queue_enabled = 0;
        return;
    }
    std::lock_guard<std::mutex> lock(*m);
    queue_enabled = 0;
    ring_tail = ring_head;
}

void event_queue_close() {
    std::mutex *m = queue_mutex.load();
    if (!m) return;
    {
        std::lock_guard<std::mutex> lock(*m);
        queue_enabled = 0;
        ring_tail = ring_head;
    }
    queue_mutex.store(nullptr);
    m->~mutex();
    log_line("Mutex semaphore handle closed");
}
