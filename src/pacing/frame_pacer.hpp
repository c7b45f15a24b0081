#pragma once

#include <chrono>
#include <functional>

#include "pacing/cost_history.hpp"
#include "pacing/frame_rhythm.hpp"
#include "pacing/waiting_presents.hpp"

// Keeps the frames at 60 a second, with the monitor where it can be.
//
// A frame has two parts: first what needs no input (the background), then the input and all that
// follows from it; then it is presented. The input is read as late as the recent cost of what
// follows it allows before the moment the frame is meant for, so a click reaches the screen soon.
// Where presents wait, the part before it starts as soon as the last present has returned, so a
// background made dearer for a moment still leaves the input its time; elsewhere it too starts as
// late as its recent cost allows.
//
// Where presents wait for the monitor's refresh, each frame is meant for a refresh:
// - with a swap interval (a monitor of a whole multiple of 60 Hz) the monitor paces the frames:
//   each is meant for the interval's refreshes after the last one shown, so a 59.94 Hz monitor
//   gets 59.94 frames a second, each shown once. It is presented as soon as it is drawn; the
//   present waits for that refresh.
// - elsewhere (the driver forces sync on a 75, 144 or 165 Hz monitor) the frames keep the 60 Hz
//   clock: each is meant for the refresh nearest its due time, so on 144 Hz frames alternate two
//   and three refreshes. It is presented within the refresh before its own, so it is not shown
//   sooner.
// A present has work of its own before it can make its refresh (on a software renderer a copy of
// the whole frame), so a frame is drawn that long, and a margin, before its refresh. A frame that
// still misses it shows on the next refresh and costs that frame only: the next keeps its own.
//
// Where presents do not wait, each frame is presented exactly at its due time on the 60 Hz clock;
// one that misses it is presented at once and the rhythm starts again from it, with no burst of
// catch-up frames.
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
    // A monitor whose rate lies within this share of a whole multiple of 60 Hz is one: real
    // monitors' 60 Hz modes run at 59.94 Hz (television timing), 59.95, 60.02 ...; their 120 and
    // 240 Hz modes likewise.
    static constexpr double kMultipleTolerance = 0.005;
    // Where presents do not wait: a present this much after its due time starts a new rhythm,
    // and where the monitor's rate is unknown, a present this much longer than the recent
    // quickest reached the screen late, and the rhythm counts from when it did.
    static constexpr Duration kLateTolerance = std::chrono::microseconds(1000);
    // The precise wait sleeps until this long before a due time, then spins to it.
    static constexpr Duration kSpinMargin = std::chrono::microseconds(2000);
    // Added to the recent cost of the part that reads the input, and of the part before it.
    static constexpr Duration kLeadMargin = std::chrono::microseconds(500);
    static constexpr Duration kEarlyMargin = std::chrono::microseconds(500);
    // A frame meant for a refresh is presented no sooner than this after the refresh before.
    static constexpr Duration kPresentGuard = std::chrono::microseconds(300);
    // What a waiting present's own work is taken to need before anything is known of it; a
    // present that misses its refresh though it was given that much raises it (by a quarter more
    // than it had), and it falls back by a 4096th at each frame that makes its refresh. A miss
    // with none other in the frames before it was a hitch of the machine, not a present grown
    // dearer: what it asked for falls back to what was given before by a 256th a frame, within
    // seconds; a second miss soon after keeps it.
    static constexpr Duration kFirstPresentAllowance = std::chrono::microseconds(2000);
    static constexpr Duration kLeastPresentAllowance = std::chrono::microseconds(250);
    static constexpr int kLoneMiss = 600; // frames without a miss before one that is lone
    // The refreshes the pacer believes in: monitors of 24 to 500 Hz; other rates count as unknown.
    static constexpr Duration kShortestRefresh = std::chrono::microseconds(2000);
    static constexpr Duration kLongestRefresh = std::chrono::microseconds(41'667);
    // No part of a frame is drawn for longer; one that took longer was held, not drawn.
    static constexpr Duration kLongestPart = std::chrono::milliseconds(250);
    // How many recent frames the costs look at.
    static constexpr std::size_t kCostHistory = CostHistory::kLength;

    FramePacer();
    explicit FramePacer(Timing timing);
    // The steady clock, the system's sleep and a spin: what the game runs on.
    static Timing realTiming();

    // The swap interval that lets a monitor of `refreshHz` pace the frames: its refreshes per
    // frame where its rate is a whole multiple of 60 Hz (within kMultipleTolerance), and 0 (sync
    // off) elsewhere and where the rate is unknown (0).
    static int swapIntervalFor(double refreshHz);

    // What is known of the monitor: its rate (0 when unknown) and the swap interval the game set
    // (0: sync off). With an interval the frames follow the monitor's rate: interval / rate apart.
    void setMonitor(double refreshHz, int swapInterval);

    // Presents a frame three times in a row with `present` (which returns once the present is
    // done), and learns from when they return whether presents wait for the refresh, and when it
    // comes. For a frame that may be shown more than once, before the first frame.
    void learnMonitor(const std::function<void()>& present);

    // Waits until the next frame should begin: at once where presents wait, elsewhere the moment
    // it is meant for less the recent cost of both parts and of the present.
    void waitForFrameStart();
    // Call when the part before the input is done: waits until the input should be read. A frame
    // that skips this call is all one part.
    void waitForInput();
    // Call when the frame is fully drawn: waits until it should be presented, then the caller
    // presents.
    void waitForDeadline();
    // Call once the present has returned (and its drawing is finished).
    void shown();

    // The moment the frame in progress is meant for (or the next one, between frames): its
    // refresh where presents wait, its due time elsewhere.
    TimePoint deadline() const { return meantFor; }
    // How long before that moment a frame starts now, and reads its input.
    Duration lead() const;
    Duration inputLead() const;
    // The time between two frames' due times: 1/60 s, or the swap interval's refreshes.
    Duration period() const { return rhythm.period(); }
    // What a waiting present's own work is given now.
    Duration presentAllowance() const { return allowance; }
    // What a present's own work is taken to need: its allowance where presents wait, the
    // dearest recent one elsewhere.
    Duration presentWork() const;
    // The time a frame has: from the return of the last present to its own refresh in the
    // tightest case where presents wait, a period elsewhere.
    Duration room() const;
    // The last frame's two parts: before its input (the background) and from it to the end of
    // its drawing.
    Duration lastBeforeInput() const { return lastEarly; }
    Duration lastAfterInput() const { return lastLate; }

    // Whether the presents are seen to wait for the monitor's refresh.
    bool presentsWait() const { return presents.waits(); }
    // The swap interval the game set, as told by setMonitor().
    int swapInterval() const { return interval; }
    // The monitor's refresh, as told by setMonitor(); zero while unknown.
    Duration refresh() const { return presents.refresh(); }
    // How many frames were shown later than they were meant for.
    int missed() const { return missedCount; }

    // Off, the waits return at once and nothing is measured.
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }

private:
    void waitUntil(TimePoint when, bool precise);
    static void addCost(CostHistory& history, Duration cost);
    TimePoint planFrame(TimePoint now);
    void followWaitingPresent(TimePoint returned);
    void followFreePresent(TimePoint returned);
    void resetAllowance();

    Timing timing;
    bool enabled = true;
    bool started = false;
    int interval = 0;

    WaitingPresents presents;
    FrameRhythm rhythm;
    CostHistory early;                           // from the frame's start to its input
    CostHistory late;                            // from the input to the finished drawing
    CostHistory freeWork;                        // presents that did not wait: their own work
    Duration allowance = kFirstPresentAllowance; // for a waiting present's own work
    Duration beforeLoneMiss{0}; // the allowance a lone miss raised, given back soon
    int sinceMiss = 0;          // frames since a present last missed what it was given
    int missedCount = 0;
    Duration lastEarly{0};
    Duration lastLate{0};

    // The frame in hand.
    TimePoint meantFor;
    TimePoint frameStart;
    TimePoint inputStart; // when the input part began: the frame's start if it has no other
    bool inputRead = false;
    bool presentedToWait = false;
    TimePoint presentStart;
};
