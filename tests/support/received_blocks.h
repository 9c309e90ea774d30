// What a reader thread hands to a data callback, collected for a test. Data callbacks are plain
// functions, so there is one collection per test program.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace test_support {

namespace received_detail {
struct state {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> blocks;
};
inline state &get() {
    static state s;
    return s;
}
inline std::string joined(const std::vector<std::string> &blocks) {
    std::string text;
    for (auto &b : blocks)
        text += b;
    return text;
}
} // namespace received_detail

// The data callback: keeps the block.
inline int collect_block(const char *data, int length) {
    auto &s = received_detail::get();
    std::lock_guard<std::mutex> hold(s.lock);
    s.blocks.emplace_back(data, (size_t)length);
    s.changed.notify_all();
    return 0;
}

inline void clear_blocks() {
    auto &s = received_detail::get();
    std::lock_guard<std::mutex> hold(s.lock);
    s.blocks.clear();
}

// The blocks once count of them came, or what came within 5 s.
inline std::vector<std::string> wait_for_blocks(size_t count) {
    auto &s = received_detail::get();
    std::unique_lock<std::mutex> hold(s.lock);
    s.changed.wait_for(hold, std::chrono::seconds(5), [&] { return s.blocks.size() >= count; });
    return s.blocks;
}

// All blocks joined once they hold text, or what came within 5 s.
inline std::string wait_for_text(const std::string &text) {
    auto &s = received_detail::get();
    std::unique_lock<std::mutex> hold(s.lock);
    s.changed.wait_for(hold, std::chrono::seconds(5),
                       [&] { return received_detail::joined(s.blocks).find(text) != std::string::npos; });
    return received_detail::joined(s.blocks);
}

} // namespace test_support
