#pragma once

#include <chrono>

// When each frame is due: whole periods after an anchor on a steady clock, counted from the
// anchor in nanoseconds and rounded once, so 10,000 frames are still due at exactly 10,000 periods
// and the rhythm never drifts. A slot that can no longer be met is skipped, never caught up on.
class FrameRhythm {
public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::steady_clock::time_point;

    // 60 a second, or the monitor's refreshes per swap interval (59.94 on a 59.94 Hz monitor).
    void setFramesPerSecond(double framesPerSecond);
    Duration period() const;

    // The frame in hand is due one period after `from`.
    void startAfter(TimePoint from);
    TimePoint due() const;
    // The frame in hand is done; the next is due one period after it.
    void next() { ++index; }
    // Moves the frame in hand on to the first slot due no sooner than `when`.
    void skipTo(TimePoint when);

private:
    TimePoint dueAt(long long slot) const;

    double perSecond = 60.0;
    TimePoint anchor;
    long long index = 1;
};
