#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

// Keeps the frames on an even 60 Hz rhythm. Each frame has a deadline at a whole number of
// 1/60 s from an anchor on a steady clock, and is presented at that deadline. The frame starts
// (reads its input) as late as its recent cost allows, so a click reaches the screen soon. A
// frame that misses its deadline is presented at once and the rhythm starts again from it:
// there is no burst of catch-up frames.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::nanoseconds;
    using TimePoint = Clock::time_point;

    // How the pacer reads the time and waits; the game uses the real steady clock and sleeps,
    // tests put a fake clock here.
    struct Timing {
        std::function<TimePoint()> now;
        std::function<void(Duration)> sleepFor; // may wake late, never early
        std::function<void()> yield;            // one short step of the final, precise wait
    };

    static constexpr int kFramesPerSecond = 60;
    // A present this much after its deadline starts a new rhythm instead of rushing the next.
    static constexpr Duration kLateTolerance = std::chrono::microseconds(1000);
    // The deadline wait sleeps until this long before the deadline, then spins to it.
    static constexpr Duration kSpinMargin = std::chrono::microseconds(1000);
    // Added to the recent frame cost when choosing when a frame starts.
    static constexpr Duration kLeadMargin = std::chrono::microseconds(2000);
    // How many recent frames the cost estimate looks at (half a second).
    static constexpr std::size_t kCostHistory = 30;

    FramePacer();
    explicit FramePacer(Timing timing);

    // Waits until the next frame should begin: its deadline less the recent frame cost.
    // Call right before the frame reads its events.
    void waitForFrameStart();
    // Call when the frame is fully drawn: waits until its deadline, then the caller presents.
    void waitForDeadline();

    // The deadline of the frame in progress, or of the next one between frames.
    TimePoint deadline() const;
    // How long before its deadline a frame starts now.
    Duration lead() const;

    // Off, both waits return at once and nothing is measured.
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }

private:
    void waitUntil(TimePoint when, bool precise);
    void startRhythm(TimePoint presented);

    Timing timing;
    bool enabled = true;
    bool started = false;
    TimePoint anchor;        // a presented deadline that the rhythm counts from
    long long frameIndex{0}; // the frame in progress is due at anchor + frameIndex periods
    TimePoint frameStart;
    std::array<Duration, kCostHistory> costs{};
    std::size_t costCount = 0;
    std::size_t nextCost = 0;
};
