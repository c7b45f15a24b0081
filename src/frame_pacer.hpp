#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

// Keeps the frames on an even 60 Hz rhythm. Each frame has a deadline at a whole number of
// 1/60 s from an anchor on a steady clock, and is presented at that deadline. A frame has two
// parts: first what needs no input (the background), then the input and all that follows from
// it. Each part starts as late as its recent cost allows, so a click reaches the screen soon. A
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
        std::function<void(Duration)> sleepFor; // may wake a little off; the spin ends the wait
        std::function<void()> spin;             // one short step of the final, precise wait
    };

    static constexpr int kFramesPerSecond = 60;
    // A present this much after its deadline starts a new rhythm instead of rushing the next.
    static constexpr Duration kLateTolerance = std::chrono::microseconds(1000);
    // The deadline wait sleeps until this long before the deadline, then spins to it.
    static constexpr Duration kSpinMargin = std::chrono::microseconds(2000);
    // Added to the recent cost of the part that reads the input when choosing when it starts.
    static constexpr Duration kLeadMargin = std::chrono::microseconds(3000);
    // Added to the recent cost of the part before the input: being late there only costs the
    // input part some of its margin.
    static constexpr Duration kEarlyMargin = std::chrono::microseconds(1000);
    // How many recent frames the cost estimate looks at (half a second).
    static constexpr std::size_t kCostHistory = 30;

    FramePacer();
    explicit FramePacer(Timing timing);

    // Waits until the next frame should begin: its deadline less the recent cost of both parts.
    void waitForFrameStart();
    // Call when the part before the input is done: waits until the input should be read, its
    // deadline less the recent cost of the rest. A frame that skips this call is all one part.
    void waitForInput();
    // Call when the frame is fully drawn: waits until its deadline, then the caller presents.
    void waitForDeadline();
    // Call once the present has returned. A present that took much longer than the recent
    // quickest reached the screen late; the rhythm then counts from when it did, so the next
    // frame does not follow it too soon.
    void shown();

    // The deadline of the frame in progress, or of the next one between frames.
    TimePoint deadline() const;
    // How long before its deadline a frame starts now.
    Duration lead() const;
    // How long before its deadline a frame reads its input now.
    Duration inputLead() const;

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
    TimePoint inputStart; // when the input part began: the frame's start if it has no other
    bool inputRead = false;

    // The costs of the recent frames' two parts, oldest overwritten first.
    struct History {
        std::array<Duration, kCostHistory> costs{};
        std::size_t count = 0;
        std::size_t next = 0;
        void add(Duration cost);
        Duration dearest() const;  // zero when empty
        Duration cheapest() const; // zero when empty
    };
    History early;          // from the frame's start to its input
    History late;           // from the input to the finished drawing
    History presents;       // how long each present took
    TimePoint presentStart; // when the frame in hand was presented
};
