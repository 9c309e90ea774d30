// The hand-over from the reader threads to the GUI thread: the bound with its drop rule, the wake-up a
// reader owes when it finds the mailbox empty, and the dropped count's console line, at most once a
// second.
#include "mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<ReceivedItem> Frames(const std::vector<std::string> &texts) {
    std::vector<ReceivedItem> items;
    for (const std::string &text : texts)
        items.push_back(text == "!" ? ReceivedItem{ReceivedItem::Ack, ""}
                                    : ReceivedItem{ReceivedItem::FrameEnd, text});
    return items;
}

// A step of the table: a post (items of one road, wake expected) or a take (what comes out).
struct Step {
    bool take;
    Road road;
    std::vector<std::string> texts; // posted, or taken with a "u:" in front of the UDP ones
    int skipped;                    // posted: items that taking the block left out (frame ends)
    bool wake;                      // posted: the GUI thread must be woken
    size_t max;                     // taken: at most
    size_t waiting;                 // taken: left waiting
    uint64_t dropped;               // taken: dropped since the previous take
    bool serialFrameArrived;
};

Step PostStep(Road road, std::vector<std::string> texts, bool wake, int skipped = 0) {
    return Step{false, road, std::move(texts), skipped, wake, 0, 0, 0, false};
}
Step TakeStep(size_t max, std::vector<std::string> texts, size_t waiting, uint64_t dropped,
              bool serialFrameArrived) {
    return Step{true, Road::Serial, std::move(texts), 0, false, max, waiting, dropped, serialFrameArrived};
}

// The block a step's items came in, as taking it tells: its skipped items ended frames.
BlockTaken BlockOf(const Step &s) {
    BlockTaken block{s.skipped, s.skipped > 0};
    for (const std::string &text : s.texts)
        block.frameEnded = block.frameEnded || text != "!";
    return block;
}

} // namespace

TEST(HelperMailbox, KeepsTheNewestUpToItsBoundInArrivalOrder) {
    const std::vector<Step> steps = {
        PostStep(Road::Serial, {"8012", "!"}, true),
        PostStep(Road::Udp, {"00812"}, false),
        TakeStep(10, {"8012", "!", "u:00812"}, 0, 0, true),
        // Empty again: the next reader wakes the GUI thread. Past the bound the oldest go first.
        PostStep(Road::Serial, {"8001", "8002"}, true),
        PostStep(Road::Udp, {"00803", "00804"}, false),
        TakeStep(2, {"8002", "u:00803"}, 1, 1, true),
        // Only acknowledgements and UDP frames: the serial road sent no frame.
        PostStep(Road::Serial, {"!"}, false),
        PostStep(Road::Udp, {"00805", "00806", "00807"}, false),
        TakeStep(10, {"u:00805", "u:00806", "u:00807"}, 0, 2, false),
        // A block longer than the bound arrives already cut: its skipped items count as dropped.
        PostStep(Road::Serial, {"8010", "8011", "8012"}, true, 5),
        TakeStep(1, {"8010"}, 2, 5, true),
        TakeStep(1, {"8011"}, 1, 0, false),
        // A serial frame that a UDP flood drops before the window takes it still came from the board.
        PostStep(Road::Serial, {"8020"}, false),
        PostStep(Road::Udp, {"00821", "00822", "00823"}, false),
        TakeStep(10, {"u:00821", "u:00822", "u:00823"}, 0, 2, true),
    };
    ReceivedMailbox box(3);
    uint64_t dropped = 0;
    for (size_t i = 0; i < steps.size(); i++) {
        const Step &s = steps[i];
        if (!s.take) {
            std::vector<ReceivedItem> items = Frames(s.texts);
            EXPECT_EQ(s.wake, box.Post(s.road, items, BlockOf(s), udp_address{0x7F000001, (uint16_t)i}))
                << "step " << i;
            continue;
        }
        std::vector<PostedItem> out;
        ReceivedMailbox::Taken taken = box.Take(out, s.max);
        std::vector<std::string> texts;
        for (const PostedItem &p : out) {
            std::string text = p.item.kind == ReceivedItem::Ack ? "!" : p.item.text;
            texts.push_back(p.road == Road::Udp ? "u:" + text : text);
            // Each UDP item carries the sender of its own datagram.
            if (p.road == Road::Udp) {
                EXPECT_EQ(0x7F000001u, p.sender.host) << "step " << i;
            }
        }
        EXPECT_EQ(s.texts, texts) << "step " << i;
        EXPECT_EQ(s.waiting, taken.waiting) << "step " << i;
        EXPECT_EQ(s.dropped, taken.dropped) << "step " << i;
        EXPECT_EQ(s.serialFrameArrived, taken.serialFrameArrived) << "step " << i;
        dropped += taken.dropped;
    }
    EXPECT_EQ(dropped, box.Dropped());
    EXPECT_EQ(3u, box.HighWater());
}

TEST(HelperMailbox, UdpSendersStayWithTheirItems) {
    ReceivedMailbox box(10);
    std::vector<ReceivedItem> first = Frames({"00801"}), second = Frames({"00802", "00803"});
    box.Post(Road::Udp, first, {}, udp_address{0x0A000001, 50001});
    box.Post(Road::Udp, second, {}, udp_address{0x0A000002, 50002});
    std::vector<PostedItem> out;
    box.Take(out, 10);
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ(50001, out[0].sender.port);
    EXPECT_EQ(50002, out[1].sender.port);
    EXPECT_EQ(0x0A000002u, out[2].sender.host);
}

// Two readers post as fast as they can while the GUI thread takes in chunks, and only when woken or
// when its last take left items: nothing is ever left behind unseen, each road keeps its order, and
// every item is either taken or counted as dropped.
TEST(HelperMailbox, TwoReadersAndTheGuiThreadLoseNoWakeUp) {
    const int perRoad = 20000, bound = 100;
    ReceivedMailbox box(bound);
    std::mutex m;
    std::condition_variable woken;
    bool wake = false;
    std::atomic<int> readersLeft{2};

    auto reader = [&](Road road) {
        std::vector<ReceivedItem> items;
        for (int i = 0; i < perRoad;) {
            int block = 1 + i % 7;
            for (int k = 0; k < block && i < perRoad; k++, i++)
                items.push_back({ReceivedItem::FrameEnd, std::to_string(i)});
            if (box.Post(road, items, {})) {
                std::lock_guard<std::mutex> hold(m);
                wake = true;
                woken.notify_one();
            }
            items.clear();
        }
        std::lock_guard<std::mutex> hold(m);
        readersLeft--;
        woken.notify_one();
    };

    std::thread serial(reader, Road::Serial), udp(reader, Road::Udp);
    int last[2] = {-1, -1};
    uint64_t taken = 0, dropped = 0;
    bool ordered = true;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(m);
            woken.wait(hold, [&] { return wake || readersLeft == 0; });
            if (!wake && readersLeft == 0) break;
            wake = false;
        }
        std::vector<PostedItem> out;
        ReceivedMailbox::Taken t;
        do {
            t = box.Take(out, 16);
            dropped += t.dropped;
            for (const PostedItem &p : out) {
                int n = std::stoi(p.item.text);
                int &lastOfRoad = last[p.road == Road::Serial ? 0 : 1];
                ordered = ordered && n > lastOfRoad;
                lastOfRoad = n;
                taken++;
            }
        } while (t.waiting > 0);
    }
    serial.join();
    udp.join();

    std::vector<PostedItem> out;
    ReceivedMailbox::Taken rest = box.Take(out, bound);
    EXPECT_TRUE(out.empty()) << out.size() << " items waited with no wake-up owed";
    dropped += rest.dropped;
    EXPECT_TRUE(ordered);
    EXPECT_EQ(2u * perRoad, taken + dropped);
    EXPECT_EQ(box.Dropped(), dropped);
    EXPECT_LE(box.HighWater(), (size_t)bound);
    // The newest item is never the one dropped: the last that either reader posted was shown.
    EXPECT_TRUE(last[0] == perRoad - 1 || last[1] == perRoad - 1) << last[0] << " " << last[1];
}

TEST(HelperMailbox, DroppedItemsAreReportedAtMostOnceASecond) {
    struct Case {
        int atMs;
        uint64_t dropped;
        uint64_t printed;
    } cases[] = {
        {0, 0, 0},    {10, 5, 5},   {100, 3, 0},  {900, 0, 0},  {1009, 4, 0}, {1010, 0, 7},
        {1500, 2, 0}, {2009, 0, 0}, {2010, 0, 2}, {2300, 0, 0}, {9000, 1, 1},
    };
    DropReport report;
    const DropReport::Clock::time_point start{};
    for (const Case &c : cases)
        EXPECT_EQ(c.printed, report.Note(c.dropped, start + std::chrono::milliseconds(c.atMs))) << c.atMs;
}
