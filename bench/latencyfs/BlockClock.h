#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <sys/types.h>
#include <unordered_map>

namespace latencyfs {

// When each 1 MiB block of an open file has arrived, as a network file system client that
// moves data in 1 MiB requests sees it: the first read (or write) that touches a block pays a
// round trip for it, the blocks of one call one after another; a later call touching a block
// on its way waits for it, one touching a block already there waits for nothing.
class BlockClock {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::int64_t kBlock = 1 << 20;

    struct Charge {
        Clock::time_point ready; // when every block of the range is there
        int blocks = 0;          // the blocks this call paid for
    };

    // The blocks of [offset, offset + length) (at least one byte) against a round trip of
    // `latency`, from `now`.
    Charge charge(off_t offset, std::size_t length, std::chrono::nanoseconds latency,
                  Clock::time_point now);

private:
    std::mutex mutex;
    std::unordered_map<std::int64_t, Clock::time_point> arrival;
};

} // namespace latencyfs
