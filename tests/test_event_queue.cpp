// The event queue: its 99-event limit, the enabled flag, order across wrap-around, many producer
// threads against one consumer, and a close under running producers.
#include "event_queue.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

hub_event ev(int n) {
    return hub_event{(uint8_t)(n % 16), (uint8_t)(n % 8), (uint16_t)n, n * 3};
}

class EventQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        event_queue_init();
        event_queue_enable();
    }
    void TearDown() override { event_queue_disable(); }
};

TEST_F(EventQueue, HoldsNinetyNineEventsAndRefusesTheHundredth) {
    for (int i = 0; i < 99; i++)
        ASSERT_EQ(1, event_put(ev(i))) << i;
    EXPECT_EQ(0, event_put(ev(99)));
    hub_event out;
    ASSERT_EQ(1, event_get(&out));
    EXPECT_EQ(0, out.event_id);
    EXPECT_EQ(1, event_put(ev(100)));
    EXPECT_EQ(0, event_put(ev(101)));
}

TEST_F(EventQueue, GetOnAnEmptyRingLeavesTheRecordAlone) {
    hub_event out = {8, 7, 0x123, -5};
    EXPECT_EQ(0, event_get(&out));
    EXPECT_EQ(8, out.event_type);
    EXPECT_EQ(7, out.port_id);
    EXPECT_EQ(0x123, out.event_id);
    EXPECT_EQ(-5, out.value);
}

TEST_F(EventQueue, KeepsOrderAcrossWrapAround) {
    // 40 events stay waiting while 250 more pass through, so head and tail wrap several times.
    int next_put = 0, next_get = 0;
    hub_event out;
    for (; next_put < 40; next_put++)
        ASSERT_EQ(1, event_put(ev(next_put)));
    for (int i = 0; i < 250; i++) {
        ASSERT_EQ(1, event_put(ev(next_put++)));
        ASSERT_EQ(1, event_get(&out));
        hub_event want = ev(next_get++);
        ASSERT_EQ(want.event_id, out.event_id);
        ASSERT_EQ(want.event_type, out.event_type);
        ASSERT_EQ(want.port_id, out.port_id);
        ASSERT_EQ(want.value, out.value);
    }
    while (event_get(&out))
        ASSERT_EQ(ev(next_get++).event_id, out.event_id);
    EXPECT_EQ(next_put, next_get);
}

TEST(EventQueueLifecycle, RefusesEventsUntilEnabledAndStartsEmpty) {
    event_queue_init();
    hub_event out;
    EXPECT_EQ(0, event_put(ev(1)));
    EXPECT_EQ(0, event_get(&out));
    event_queue_enable();
    EXPECT_EQ(0, event_get(&out));
    EXPECT_EQ(1, event_put(ev(2)));
    event_queue_enable(); // enabling again drops what waits
    EXPECT_EQ(0, event_get(&out));
    event_queue_disable();
    EXPECT_EQ(0, event_put(ev(3)));
}

TEST(EventQueueLifecycle, ClosedQueueRefusesEverything) {
    event_queue_init();
    event_queue_enable();
    ASSERT_EQ(1, event_put(ev(1)));
    event_queue_close();
    hub_event out;
    EXPECT_EQ(0, event_get(&out));
    EXPECT_EQ(0, event_put(ev(2)));
    event_queue_enable(); // without a lock this only keeps the queue disabled
    EXPECT_EQ(0, event_put(ev(3)));
    event_queue_init(); // a new lock: usable again
    event_queue_enable();
    EXPECT_EQ(1, event_put(ev(4)));
    event_queue_disable();
}

// Producers keep putting and getting while the queue is closed and opened again under them: no put
// may find its lock gone or being made anew, and right after a close every put is refused.
TEST(EventQueueLifecycle, CloseAndReopenWhileProducersPut) {
    test_support::scratch_dir dir; // the closes' log lines
    test_support::capture out(1);
    event_queue_init();
    event_queue_enable();
    std::atomic<bool> stop{false};
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; p++)
        producers.emplace_back([&, p] {
            hub_event got;
            for (int i = 0; !stop; i++) {
                event_put(hub_event{8, (uint8_t)p, (uint16_t)i, i});
                event_get(&got);
            }
        });
    for (int round = 0; round < 300; round++) {
        event_queue_close();
        EXPECT_EQ(0, event_put(ev(round))) << round;
        event_queue_init();
        event_queue_enable();
    }
    stop = true;
    for (auto &t : producers)
        t.join();
    event_queue_close();
    EXPECT_NE(std::string::npos, out.text().find("Mutex semaphore handle closed"));
}

TEST_F(EventQueue, WaitReturnsWhenAnEventArrivesOrTheTimeRunsOut) {
    EXPECT_EQ(0, event_wait(10));
    std::thread producer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event_put(ev(7));
    });
    EXPECT_EQ(1, event_wait(60000)); // returns on the put, long before the time-out
    producer.join();
    hub_event out;
    ASSERT_EQ(1, event_get(&out));
    EXPECT_EQ(7, out.event_id);
}

TEST_F(EventQueue, ManyProducersOneConsumerLoseNothingThatWasAccepted) {
    const int producers = 8, per_producer = 2000;
    std::atomic<int> accepted{0};
    std::atomic<bool> done{false};
    std::vector<int> last_seen(producers, -1);
    int received = 0;
    bool in_order = true;
    std::thread consumer([&] {
        hub_event out;
        for (;;) {
            if (event_get(&out)) {
                received++;
                int p = out.port_id, seq = out.value;
                if (seq <= last_seen[p]) in_order = false;
                last_seen[p] = seq;
            } else if (done) {
                if (!event_get(&out)) break;
                received++;
            }
        }
    });
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; p++)
        threads.emplace_back([&, p] {
            for (int i = 0; i < per_producer; i++) {
                while (!event_put(hub_event{8, (uint8_t)p, (uint16_t)i, i}))
                    std::this_thread::yield();
                accepted++;
            }
        });
    for (auto &t : threads)
        t.join();
    done = true;
    consumer.join();
    EXPECT_EQ(producers * per_producer, accepted.load());
    EXPECT_EQ(accepted.load(), received);
    EXPECT_TRUE(in_order);
}

} // namespace
