// The hand-over of received items from the two reader threads (serial port and UDP receiver) to the
// GUI thread, without wx.
//
// Principles of operation: both roads append to one mailbox, so that the GUI thread shows the items in
// the order they arrived. The mailbox holds at most its bound: a board or a network source may send
// faster than the window can show, and whatever waits beyond the bound is dropped, the oldest first,
// so that memory stays bounded and the newest items are the ones shown. A reader that finds the
// mailbox empty wakes the GUI thread; while items wait, a drain is already due, so a flood costs one
// wake-up, not one per block. The GUI thread takes the items in slices and returns to its event loop
// in between.
#pragma once

#include "frames.h"
#include "udp_socket.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

// Half a second of a 115200-baud line at its limit (about 1,900 frames of six bytes a second): at a
// board's real rates nothing waits anywhere near this long.
constexpr int ReceivedItemsMax = 1000;

struct PostedItem {
    Road road;
    ReceivedItem item;
    udp_address sender; // UDP: the sender of the datagram the item came in
};

class ReceivedMailbox {
  public:
    explicit ReceivedMailbox(int bound);
    ReceivedMailbox(const ReceivedMailbox &) = delete;
    ReceivedMailbox &operator=(const ReceivedMailbox &) = delete;

    // A reader thread's items, in arrival order, and what taking their block told besides (the items
    // it skipped count as dropped). The items are moved out, the vector is left for the caller to
    // clear. True when the mailbox was empty before: the caller wakes the GUI thread.
    bool Post(Road road, std::vector<ReceivedItem> &items, const BlockTaken &block,
              udp_address sender = udp_address{0, 0});

    struct Taken {
        size_t waiting = 0;   // items still waiting after this take
        uint64_t dropped = 0; // items dropped since the previous take
        // A frame ended on the serial road since the previous take, whether it waits, was taken or
        // was dropped: the board is alive even when a flood keeps its frames from the window.
        bool serialFrameArrived = false;
    };
    // The oldest waiting items, at most max of them, into out (emptied first).
    Taken Take(std::vector<PostedItem> &out, size_t max);

    int Bound() const { return bound_; }
    // The most items that ever waited at once, and all items dropped so far.
    size_t HighWater() const;
    uint64_t Dropped() const;

  private:
    void NoteDropped(uint64_t count);

    const int bound_;
    // Guards all that follows: the reader threads append, the GUI thread takes and reads the counts.
    mutable std::mutex lock_;
    std::deque<PostedItem> waiting_;
    size_t highWater_ = 0;
    uint64_t dropped_ = 0;
    uint64_t droppedSinceTake_ = 0;
    bool serialFrameArrived_ = false;
};

// When a flood drops items, the debug console says so, with the count, at most once a second.
class DropReport {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Interval{1000};

    // Items dropped, noted at now: the count to print now (all dropped since the last line), or 0.
    uint64_t Note(uint64_t dropped, Clock::time_point now);

  private:
    uint64_t unreported_ = 0;
    std::optional<Clock::time_point> lastLine_;
};
