/*
 * Works out when a byte range of an open file is ready: blocks not seen before arrive one latency
 * apart after now, and the range is ready when its latest block has arrived.
 */
#include "BlockClock.h"

#include <algorithm>

namespace latencyfs {

BlockClock::Charge BlockClock::charge(off_t offset, std::size_t length,
                                      std::chrono::nanoseconds latency, Clock::time_point now) {
    const std::int64_t first = std::int64_t(offset) / kBlock;
    // A length of 0 counts as one byte; for example, offset 1048575 with length 2 gives first 0
    // and last 1, so two blocks.
    const std::int64_t last =
        (std::int64_t(offset) + std::int64_t(std::max<std::size_t>(length, 1)) - 1) / kBlock;
    Charge c{now, 0};
    Clock::time_point cursor = now;
    std::lock_guard lock(mutex);
    for (std::int64_t b = first; b <= last; ++b) {
        auto [it, added] = arrival.try_emplace(b);
        if (added) {
            cursor += latency;
            it->second = cursor;
            ++c.blocks;
        }
        c.ready = std::max(c.ready, it->second);
    }
    return c;
}

} // namespace latencyfs
