#include "mailbox.h"

#include <algorithm>

ReceivedMailbox::ReceivedMailbox(int bound) : bound_(std::max(1, bound)) {}

bool ReceivedMailbox::Post(ReceivedRoad road, std::vector<ReceivedItem> &items, const SkippedItems &skipped,
                           udp_address sender) {
    std::lock_guard<std::mutex> hold(lock_);
    const bool wasEmpty = waiting_.empty();
    NoteDropped((uint64_t)skipped.items, road == RoadSerial && skipped.frameEnds > 0);
    for (ReceivedItem &item : items) {
        if (waiting_.size() >= (size_t)bound_) {
            const PostedItem &oldest = waiting_.front();
            NoteDropped(1, oldest.road == RoadSerial && oldest.item.kind == ReceivedItem::FrameEnd);
            waiting_.pop_front();
        }
        waiting_.push_back(PostedItem{road, std::move(item), sender});
    }
    highWater_ = std::max(highWater_, waiting_.size());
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
    taken.dropped = droppedSinceTake_;
    taken.serialFrameDropped = serialFrameDroppedSinceTake_;
    droppedSinceTake_ = 0;
    serialFrameDroppedSinceTake_ = false;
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

void ReceivedMailbox::NoteDropped(uint64_t count, bool serialFrame) {
    dropped_ += count;
    droppedSinceTake_ += count;
    serialFrameDroppedSinceTake_ = serialFrameDroppedSinceTake_ || serialFrame;
}

uint64_t DropReport::Note(uint64_t dropped, Clock::time_point now) {
    unreported_ += dropped;
    if (unreported_ == 0 || (lastLine_ && now - *lastLine_ < Interval)) return 0;
    lastLine_ = now;
    uint64_t count = unreported_;
    unreported_ = 0;
    return count;
}
