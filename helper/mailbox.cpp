/*
 * Reader threads post items under one lock and the GUI thread takes them in slices. Post trims the
 * queue to its bound, oldest first, and counts what it drops. Take returns the drop count and
 * serial-frame flag gathered since the previous take, then resets them.
 */
#include "mailbox.h"

#include <algorithm>
#include <utility>

// A bound below 1 becomes 1, so each post keeps at least its newest item.
ReceivedMailbox::ReceivedMailbox(int bound) : bound_(std::max(1, bound)) {}

bool ReceivedMailbox::Post(Road road, std::vector<ReceivedItem> &items, const BlockTaken &block,
                           udp_address sender) {
    std::lock_guard<std::mutex> hold(lock_);
    const bool wasEmpty = waiting_.empty();
    NoteDropped((uint64_t)block.skipped);
    if (road == Road::Serial && block.frameEnded) serialFrameArrived_ = true;
    for (ReceivedItem &item : items) {
        // When full, the oldest item goes before each append: with bound 1000, 1000 waiting and 3
        // posted, the 3 oldest are dropped.
        if (waiting_.size() >= (size_t)bound_) {
            NoteDropped(1);
            waiting_.pop_front();
        }
        waiting_.push_back(PostedItem{road, std::move(item), sender});
    }
    highWater_ = std::max(highWater_, waiting_.size());
    // True only when the queue goes from empty to non-empty, so a flood wakes the GUI thread once.
    return wasEmpty && !waiting_.empty();
}

ReceivedMailbox::Taken ReceivedMailbox::Take(std::vector<PostedItem> &out, size_t max) {
    out.clear();
    std::lock_guard<std::mutex> hold(lock_);
    size_t n = std::min(max, waiting_.size());
    for (size_t i = 0; i < n; i++) {
        out.push_back(std::move(waiting_.front()));
        waiting_.pop_front();
    }
    Taken taken;
    taken.waiting = waiting_.size();
    taken.dropped = std::exchange(droppedSinceTake_, 0);
    taken.serialFrameArrived = std::exchange(serialFrameArrived_, false);
    return taken;
}

size_t ReceivedMailbox::HighWater() const {
    std::lock_guard<std::mutex> hold(lock_);
    return highWater_;
}

uint64_t ReceivedMailbox::Dropped() const {
    std::lock_guard<std::mutex> hold(lock_);
    return dropped_;
}

// Called only from Post, with lock_ already held.
void ReceivedMailbox::NoteDropped(uint64_t count) {
    dropped_ += count;
    droppedSinceTake_ += count;
}

uint64_t DropReport::Note(uint64_t dropped, Clock::time_point now) {
    unreported_ += dropped;
    // Drops keep adding up until a full Interval has passed since the last line; drops at 0.2 s
    // and 0.7 s are printed together at the first note after 1 s.
    if (unreported_ == 0 || (lastLine_ && now - *lastLine_ < Interval)) return 0;
    lastLine_ = now;
    uint64_t count = unreported_;
    unreported_ = 0;
    return count;
}
