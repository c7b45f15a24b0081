#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

// Keeps the frames on an even rhythm of 60 a second, with the screen where it can be.
//
// Each frame is due a whole number of frame periods after an anchor on a steady clock. A frame
// has two parts: first what needs no input (the background), then the input and all that follows
// from it. Each part starts as late as its recent cost allows before the frame's deadline, so a
// click reaches the screen soon.
//
// Where presents do not wait for the screen's refresh, the deadline is the due time itself and
// the frame is presented exactly then. A frame that misses it is presented at once and the rhythm
// starts again from it: there is no burst of catch-up frames.
//
// Where presents wait for the refresh (the game set a swap interval, or the driver forces sync),
// the deadline is the refresh the frame is meant for: the refresh nearest its due time. The frame
// is presented within the half refresh before it and the present's wait ends at it. Waiting for a
// refresh is not lateness: a frame is late only when its present returns at a refresh after the
// one it was meant for, and only then does the rhythm start again, from that refresh. With a swap
// interval (a screen of a whole multiple of 60 Hz) the frames follow the screen: each is due the
// interval's refreshes after the last one shown, so a 59.94 Hz screen gets 59.94 frames a second,
// each shown once. Elsewhere the frames keep the 60 Hz clock and each is shown on the refresh
// nearest its due time, never more than a refresh from it.
//
// The pacer learns whether presents wait, and when the screen refreshes, from when they return,
// given the screen's rate: learnScreen() presents a frame three times in a row before the first;
// later, two presents in a row that return before their refresh mean they no longer wait, and
// three long ones whole refreshes apart mean they have started to. Where the system tells no rate
// (a virtual display), the frames keep the 60 Hz clock, and a present that took much longer than
// the recent quickest restarts the rhythm from when it returned.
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
    // A screen whose rate lies within this share of a whole multiple of 60 Hz is one: real
    // screens' 60 Hz modes run at 59.94 Hz (television timing), 59.95, 60.02 ...; their 120 and
    // 240 Hz modes likewise.
    static constexpr double kMultipleTolerance = 0.005;
    // A present this much after its deadline starts a new rhythm instead of rushing the next
    // (where presents do not wait for the refresh). Where the screen's rate is unknown, a present
    // that took this much longer than the recent quickest reached the screen late, and the rhythm
    // counts from when it did; where the rate is known, such a present may have waited for a
    // refresh, and the rhythm keeps its time.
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
    // The refreshes the pacer believes in: screens of 24 to 500 Hz; other rates count as unknown.
    static constexpr Duration kShortestRefresh = std::chrono::microseconds(2000);
    static constexpr Duration kLongestRefresh = std::chrono::microseconds(41'667);
    // How far two presents' returns may lie from a whole number of refreshes apart and still
    // both be refreshes.
    static constexpr Duration kRefreshJitter = std::chrono::microseconds(500);
    // How many long presents on the screen's beat tell that presents have started to wait.
    static constexpr int kLongPresentsToWait = 3;

    FramePacer();
    explicit FramePacer(Timing timing);
    // The steady clock, the system's sleep and a spin: what the game runs on.
    static Timing realTiming();

    // The swap interval that lets a screen of `refreshHz` pace the frames: its refreshes per
    // frame where its rate is a whole multiple of 60 Hz (within kMultipleTolerance), and 0 (sync
    // off) elsewhere and where the rate is unknown (0).
    static int swapIntervalFor(double refreshHz);

    // What is known of the screen: its rate (0 when unknown) and the swap interval the game set
    // (0: sync off). With an interval the frames follow the screen's rate: interval / rate apart.
    void setScreen(double refreshHz, int swapInterval);

    // Presents a frame three times in a row with `present` (which returns once the present is
    // done), and learns from when they return whether presents wait for the refresh, and when it
    // comes. For a frame that may be shown more than once, before the first frame.
    void learnScreen(const std::function<void()>& present);

    // Waits until the next frame should begin: its deadline less the recent cost of both parts.
    void waitForFrameStart();
    // Call when the part before the input is done: waits until the input should be read, its
    // deadline less the recent cost of the rest. A frame that skips this call is all one part.
    void waitForInput();
    // Call when the frame is fully drawn: waits until it should be presented, then the caller
    // presents. Where presents do not wait, that is its deadline, exactly; where they do, half a
    // refresh before the refresh it is meant for, and the present's own wait ends at it.
    void waitForDeadline();
    // Call once the present has returned (and its drawing is finished).
    void shown();

    // The deadline of the frame in progress, or of the next one between frames: the refresh it
    // is meant for where presents wait, its due time elsewhere.
    TimePoint deadline() const;
    // How long before its deadline a frame starts now.
    Duration lead() const;
    // How long before its deadline a frame reads its input now.
    Duration inputLead() const;
    // The time between two frames' due times: 1/60 s, or the swap interval's refreshes.
    Duration period() const;

    // Whether the presents are seen to wait for the screen's refresh.
    bool presentsWait() const { return waits; }
    // The swap interval the game set, as told by setScreen().
    int swapInterval() const { return interval; }
    // The screen's refresh, as told by setScreen(); zero while unknown.
    Duration refresh() const { return refreshPeriod; }
    // How many times the rhythm has started again after a frame missed its time.
    int restarts() const { return restartCount; }

    // Off, both waits return at once and nothing is measured.
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }

private:
    void waitUntil(TimePoint when, bool precise);
    void startRhythm(TimePoint presented);
    void restartRhythm(TimePoint presented); // after a frame that missed its time
    TimePoint due() const;                   // the frame in progress's place in the rhythm
    Duration room() const;                   // the most a frame may take
    TimePoint refreshNear(TimePoint when) const;
    bool wholeRefreshesApart(TimePoint a, TimePoint b) const;
    void watchForWaits(TimePoint returned, Duration took);
    void stopWaiting();

    Timing timing;
    bool enabled = true;
    bool started = false;
    double framesPerSecond = kFramesPerSecond;
    int interval = 0;
    Duration refreshPeriod{0}; // zero: unknown
    TimePoint anchor;          // a presented deadline that the rhythm counts from
    long long frameIndex{0};   // the frame in progress is due at anchor + frameIndex periods
    TimePoint frameStart;
    TimePoint inputStart; // when the input part began: the frame's start if it has no other
    bool inputRead = false;
    int restartCount = 0;

    // Whether the presents wait for the refresh, and a refresh they were seen to end at.
    bool waits = false;
    TimePoint lastRefresh;
    // The frame in hand: whether it was presented to wait for its refresh, and which one.
    bool presentedToWait = false;
    TimePoint presentTarget;
    bool returnedEarly = false; // the last frame presented to wait came back before its refresh
    // Long presents on the screen's beat while the presents were not known to wait, and when the
    // last returned.
    int longPresents = 0;
    TimePoint longPresentReturned;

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
