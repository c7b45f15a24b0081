#pragma once

#include <array>
#include <chrono>
#include <cstddef>

// How long a part of the recent frames took, the oldest forgotten first. The frame pacer plans
// each frame from the dearest of them, so a frame that costs a little more than the last still
// fits. The dearest of the last n frames covers the next one n times in n + 1 when their costs
// vary at random: over half a second, one frame in 31 would cost more than planned.
class CostHistory {
public:
    using Duration = std::chrono::nanoseconds;
    static constexpr std::size_t kLength = 120; // two seconds of frames

    void add(Duration cost);
    void clear() { count = next = 0; }
    bool empty() const { return count == 0; }
    Duration dearest() const;  // zero when empty
    Duration cheapest() const; // zero when empty

private:
    std::array<Duration, kLength> costs{};
    std::size_t count = 0;
    std::size_t next = 0;
};
