#pragma once

#include <chrono>

// Sleeps as precisely as the system allows, for the frame pacer's waits. Linux wakes a sleeping
// thread within a fraction of a millisecond; Windows wakes it on its timer tick, 15.6 ms apart
// by default, which is most of a frame, so there the timer asks for better while it exists.
class SystemTimer {
public:
    SystemTimer();
    ~SystemTimer();
    SystemTimer(const SystemTimer&) = delete;
    SystemTimer& operator=(const SystemTimer&) = delete;

    // Returns after `duration`, a little later at most; on a Windows older than 10 (1803), to
    // within about a millisecond either way.
    void sleepFor(std::chrono::nanoseconds duration);

private:
    void* timer = nullptr; // the system's own, where it has one
};
