#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pacing/frame_loop.hpp"
#include "pacing/frame_pacer.hpp"
#include "window_stand_ins.hpp"

namespace {

using namespace std::chrono_literals;
using Duration = FramePacer::Duration;
using TimePoint = FramePacer::TimePoint;

constexpr Duration kPeriod = 16'666'667ns; // 1/60 s, rounded as the pacer rounds one frame
constexpr Duration kSpinStep = 5us;        // how far one spin step moves the fake clock

// Time that passes only when the pacer sleeps or spins, or when a frame spends it.
struct FakeTime {
    TimePoint now{std::chrono::seconds(1000)};
    Duration oversleep{0}; // every sleep wakes this much after it was due
    int sleeps = 0;

    FramePacer::Timing timing() {
        return {[this] { return now; },
                [this](Duration d) {
                    ++sleeps;
                    now += d + oversleep;
                },
                [this] { now += kSpinStep; }};
    }
};

struct Frame {
    TimePoint start;     // when the frame would begin (read its events, if it has one part)
    TimePoint input;     // when it would read its events
    TimePoint due;       // its deadline
    TimePoint presented; // when it would be handed to the screen
    TimePoint shown;     // when the present returned
};

// One frame: `cost` after the input is read; a frame with an `early` part spends that much before
// it (the background, which needs no input). The present itself takes `present`.
Frame runFrame(FramePacer& pacer, FakeTime& time, Duration cost, Duration early = {},
               Duration present = {}) {
    Frame frame;
    pacer.waitForFrameStart();
    frame.start = time.now;
    frame.input = time.now;
    frame.due = pacer.deadline();
    if (early > Duration::zero()) {
        time.now += early;
        pacer.waitForInput();
        frame.input = time.now;
    }
    time.now += cost;
    pacer.waitForDeadline();
    frame.presented = time.now;
    time.now += present;
    pacer.shown();
    frame.shown = time.now;
    return frame;
}

// How far a present lies after the n-th whole frame from `origin`, to the nearest nanosecond.
Duration offGrid(TimePoint presented, TimePoint origin, long long n) {
    const TimePoint due = origin + Duration((n * 1'000'000'000LL + 30) / 60);
    return presented - due;
}

class FramePacerTest : public ::testing::Test {
protected:
    FakeTime time;
    FramePacer pacer{time.timing()};
};

TEST_F(FramePacerTest, PresentsAtWholePeriodsAfterTheFirstFrameWhateverTheCost) {
    for (Duration cost : {1ms, 8ms, 16ms}) {
        FakeTime fresh;
        FramePacer paced(fresh.timing());
        const TimePoint origin = fresh.now;
        for (long long n = 1; n <= 120; ++n) {
            const Frame frame = runFrame(paced, fresh, cost);
            const Duration off = offGrid(frame.presented, origin, n);
            ASSERT_GE(off, 0ns) << "frame " << n << " cost " << cost.count() << " ns: early";
            ASSERT_LT(off, kSpinStep + 1ns) << "frame " << n << " cost " << cost.count();
        }
    }
}

TEST_F(FramePacerTest, StartsEachFrameItsRecentDearestCostBeforeTheDeadline) {
    const TimePoint called = time.now;
    Frame frame = runFrame(pacer, time, 6ms);
    EXPECT_EQ(frame.start, called) << "the first frame starts at once: nothing is known yet";
    frame = runFrame(pacer, time, 6ms);
    EXPECT_EQ(frame.due - frame.start, 6ms + FramePacer::kLeadMargin);

    // One dear frame moves the start earlier for as long as it is remembered.
    runFrame(pacer, time, 11ms);
    for (std::size_t i = 0; i < FramePacer::kCostHistory; ++i) {
        frame = runFrame(pacer, time, 6ms);
        ASSERT_EQ(frame.due - frame.start, 11ms + FramePacer::kLeadMargin) << i;
    }
    frame = runFrame(pacer, time, 6ms);
    EXPECT_EQ(frame.due - frame.start, 6ms + FramePacer::kLeadMargin);

    // A frame that needs the whole period starts as soon as the last one is presented.
    runFrame(pacer, time, 16500us);
    const TimePoint previous = time.now;
    frame = runFrame(pacer, time, 6ms);
    EXPECT_EQ(frame.start, previous);
}

TEST_F(FramePacerTest, ReadsTheInputOnlyTheInputPartsCostBeforeTheDeadline) {
    struct Case {
        const char* what;
        Duration early, late;
    };
    const Case cases[] = {
        {"a cheap background", 2ms, 3ms},
        {"a dear background", 8ms, 3ms},
        {"a dear input part", 3ms, 9ms},
        {"together more than the period allows", 6ms, 9ms},
    };
    for (const Case& c : cases) {
        FakeTime fresh;
        FramePacer paced(fresh.timing());
        Frame frame;
        for (int i = 0; i < 5; ++i)
            frame = runFrame(paced, fresh, c.late, c.early);
        const Duration inputLead = c.late + FramePacer::kLeadMargin;
        // A frame that needs the whole period starts when the last was presented, which the
        // final spin lands up to one of its steps after the deadline.
        const Duration lead = std::min(inputLead + c.early + FramePacer::kEarlyMargin, kPeriod);
        EXPECT_LE(std::chrono::abs(frame.due - frame.start - lead), kSpinStep) << c.what;
        // Read at its lead, or at once when the background, started as early as the rhythm
        // allows, ends after that.
        EXPECT_EQ(frame.input, std::max(frame.due - inputLead, frame.start + c.early)) << c.what;
        EXPECT_GE(frame.presented, frame.due) << c.what;
        EXPECT_LE(frame.presented - frame.due, kSpinStep) << c.what;
    }

    // A background that overruns its lead moves the input no earlier: it is read at once.
    FakeTime fresh;
    FramePacer paced(fresh.timing());
    for (int i = 0; i < 5; ++i)
        runFrame(paced, fresh, 3ms, 2ms);
    const Frame overrun = runFrame(paced, fresh, 3ms, 6ms);
    EXPECT_EQ(overrun.input, overrun.start + 6ms);
}

TEST_F(FramePacerTest, APresentThatReachesTheScreenLateIsFollowedAWholePeriodLater) {
    for (int i = 0; i < 10; ++i)
        runFrame(pacer, time, 5ms, {}, 500us);
    const Frame slow = runFrame(pacer, time, 5ms, {}, 4ms);
    const Frame next = runFrame(pacer, time, 5ms, {}, 500us);
    // Shown 3.5 ms late: the next frame is shown one period after it, not 3.5 ms early.
    EXPECT_GE(next.shown - slow.shown, kPeriod - 1ns);
    EXPECT_LT(next.shown - slow.shown, kPeriod + kSpinStep + 1ns);

    // A present slower by less than the tolerance keeps the rhythm.
    const Frame wobble = runFrame(pacer, time, 5ms, {}, 1ms);
    const Frame after = runFrame(pacer, time, 5ms, {}, 500us);
    EXPECT_LT(after.presented - wobble.presented, kPeriod + kSpinStep + 1ns);
    EXPECT_GE(after.presented - wobble.presented, kPeriod - 1ns);
}

TEST_F(FramePacerTest, AMissedDeadlineStartsANewRhythmWithoutCatchUpFrames) {
    struct Case {
        const char* what;
        Duration cost;      // of the frame that misses
        Duration oversleep; // of every sleep during that frame
    };
    const Case cases[] = {
        {"drawing overran by 9 ms", 25ms, 0ms},
        {"drawing overran by two whole frames", 40ms, 0ms},
        {"the deadline wait woke 3 ms late", 1ms, 4ms},
    };
    for (const Case& c : cases) {
        FakeTime fresh;
        FramePacer paced(fresh.timing());
        for (int i = 0; i < 10; ++i)
            runFrame(paced, fresh, 5ms);
        const TimePoint dueBefore = paced.deadline();
        fresh.oversleep = c.oversleep;
        const Frame missed = runFrame(paced, fresh, c.cost);
        fresh.oversleep = 0ns;
        ASSERT_GT(missed.presented - dueBefore, FramePacer::kLateTolerance) << c.what;

        TimePoint last = missed.presented;
        for (long long n = 1; n <= 60; ++n) {
            const Frame frame = runFrame(paced, fresh, 5ms);
            const Duration interval = frame.presented - last;
            ASSERT_GE(interval, kPeriod - 1ns) << c.what << ": frame " << n << " came early";
            const Duration off = offGrid(frame.presented, missed.presented, n);
            ASSERT_GE(off, 0ns) << c.what << ", frame " << n;
            ASSERT_LT(off, kSpinStep + 1ns) << c.what << ", frame " << n;
            last = frame.presented;
        }
    }
}

TEST_F(FramePacerTest, NoDriftOverTenThousandFramesOfVaryingCostAndLateWakeUps) {
    time.oversleep = 300us; // under the spin margin: the spin still lands on the deadline
    const TimePoint origin = time.now;
    std::uint32_t seed = 12345;
    Duration worst{0};
    Frame frame;
    for (long long n = 1; n <= 10'000; ++n) {
        seed = seed * 1664525u + 1013904223u;
        // 4 ms and up to the lead's margin more: never more than that above the dearest recent
        // frame.
        const Duration cost = 4ms + Duration(seed % FramePacer::kLeadMargin.count());
        frame = runFrame(pacer, time, cost);
        const Duration off = offGrid(frame.presented, origin, n);
        ASSERT_GE(off, 0ns) << "frame " << n;
        worst = std::max(worst, off);
    }
    EXPECT_LT(worst, kSpinStep + 1ns);
    // 10,000 frames are 166.666... s, to the nanosecond.
    EXPECT_LT(frame.presented - origin - 166'666'666'667ns, kSpinStep + 1ns);
}

TEST_F(FramePacerTest, OffItNeitherSleepsNorSpins) {
    pacer.setEnabled(false);
    const TimePoint before = time.now;
    for (int i = 0; i < 5; ++i)
        runFrame(pacer, time, 1ms);
    runFrame(pacer, time, 1ms, 2ms, 1ms);
    EXPECT_EQ(time.now - before, 9ms);
    EXPECT_EQ(time.sleeps, 0);
}

TEST(FramePacerMonitor, AWholeMultipleOf60HzIsPacedByTheMonitor) {
    struct Case {
        double hz;
        int interval;
    };
    const Case cases[] = {
        {60, 1},  {59.94, 1}, {60.02, 1}, {59.95, 1}, {119.88, 2}, {120, 2}, {239.76, 4},
        {240, 4}, {180, 3},   {75, 0},    {100, 0},   {144, 0},    {165, 0}, {50, 0},
        {90, 0},  {57, 0},    {30, 0},    {0, 0},     {-60, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::swapIntervalFor(c.hz), c.interval) << c.hz << " Hz";
}

// How the monitor's sync is set: as the game chose it (the driver follows the swap interval the
// game set), forced on by the driver whatever the game set, or forced off.
enum class Sync { ByGame, Forced, Off };

const char* syncName(Sync sync) {
    switch (sync) {
    case Sync::ByGame:
        return "sync chosen by the game";
    case Sync::Forced:
        return "sync forced by the driver";
    case Sync::Off:
        return "sync off";
    }
    return "?";
}

// A monitor that refreshes `millihertz` / 1000 times a second, the first refresh at `origin`. A
// present first does its own work (a software renderer copies the whole frame); one that waits
// then returns at the refresh that shows the frame: the first at or after its work is done, and
// at least the swap interval's refreshes after the last frame shown. One that does not wait
// returns once its work is done; its frame shows from the next refresh.
struct FakeMonitor {
    long long millihertz;
    Sync sync;
    TimePoint origin;
    int interval = 0; // the swap interval the game set
    long long lastShown = -1000;
    Duration mostWakeUp{0}; // a present that waits returns up to this much after its refresh
    std::uint32_t seed = 2024;

    TimePoint refreshAt(long long n) const {
        return origin + Duration((n * 1'000'000'000'000LL + millihertz / 2) / millihertz);
    }
    long long firstRefreshFrom(TimePoint t) const {
        long long n = (t - origin).count() * millihertz / 1'000'000'000'000LL;
        while (refreshAt(n) < t)
            ++n;
        while (refreshAt(n - 1) >= t)
            --n;
        return n;
    }
    Duration refresh() const { return Duration(1'000'000'000'000LL / millihertz); }
    bool waits() const { return sync == Sync::Forced || (sync == Sync::ByGame && interval > 0); }

    // Presents at the fake clock's time; returns the refresh from which the frame shows.
    long long present(FakeTime& time, Duration work) {
        time.now += work;
        long long n = firstRefreshFrom(time.now);
        if (waits()) {
            n = std::max(n, lastShown + std::max(interval, 1));
            time.now = refreshAt(n);
            if (mostWakeUp > Duration::zero()) {
                seed = seed * 1664525u + 1013904223u;
                time.now += Duration(seed % mostWakeUp.count());
            }
        }
        lastShown = n;
        return n;
    }
};

struct ShownFrame {
    TimePoint input;     // when it read its events
    TimePoint drawn;     // when it was fully drawn
    TimePoint presented; // when it was presented
    TimePoint returned;  // when the present returned
    long long refresh;   // the refresh from which it shows
};

// What a frame costs: the background before the input, the rest after it, and the present's own
// work.
struct Cost {
    Duration early, late, present;
    Duration whole() const { return early + late + present; }
};

// The game's frame loop on a fake monitor, its window's ends stand-ins, as the game starts it: it
// reads the monitor's rate, sets the swap interval the rate calls for, and shows a black frame
// three times before the first. Each frame's background costs the loop `early`, the screens'
// logic and drawing `late`, and its present `present` of its own work on the monitor. The renderer
// draws what it is given at once, on the loop's thread, so finishing and flushing the drawing add
// nothing to a frame.
struct LoopOnMonitor {
    FakeTime time;
    FakeMonitor monitor;
    Cost cost;          // of the frame in hand
    ShownFrame frame{}; // the frame in hand, as the loop goes through it
    fixtures::StandInWindow window;
    FrameLoop loop{window.ends(), time.timing()};
    FramePacer& pacer = loop.framePacer;
    FrameLoop::Screens screens;

    LoopOnMonitor(long long millihertz, Sync sync, Duration presentWork)
        // The monitor's first refresh falls at some moment unrelated to the game's clock.
        : monitor{millihertz, sync, time.now - Duration(1'234'567 + 7'777 * (millihertz % 97))} {
        window.moveToMonitor(millihertz / 1000.0);
        window.setSwapInterval = [this](int interval) {
            monitor.interval = interval;
            return true;
        };
        window.poll = [this](std::vector<sf::Event>&) { frame.input = time.now; };
        window.present = [this] {
            frame.presented = time.now;
            frame.refresh = monitor.present(time, cost.present);
            frame.returned = time.now;
        };
        screens.playing = [] { return true; };
        screens.drawBackground = [this] { time.now += cost.early; };
        screens.logic = [this](const std::vector<sf::Event>&) { time.now += cost.late; };
        screens.draw = [this](bool) { frame.drawn = time.now; };
        screens.followPause = [](RoundPause::Change) {};
        screens.backgroundDetail = [](DrawingBudget::Detail) {};
        loop.followMonitor();
        cost.present = presentWork;
        loop.learnMonitor([] {});
    }

    // One turn of the loop, a frame that costs `frameCost`.
    ShownFrame runFrame(const Cost& frameCost) {
        cost = frameCost;
        frame = ShownFrame{};
        loop.runFrame(screens);
        return frame;
    }

    std::vector<ShownFrame> play(Duration seconds, const Cost& frameCost) {
        std::vector<ShownFrame> frames;
        const TimePoint end = time.now + seconds;
        while (time.now < end)
            frames.push_back(runFrame(frameCost));
        return frames;
    }

    double hz() const { return monitor.millihertz / 1000.0; }
    // Frames a second: with a swap interval the monitor's (59.94 on a 59.94 Hz monitor), else 60.
    double framesPerSecond() const { return monitor.interval > 0 ? hz() / monitor.interval : 60.0; }
    // The whole refreshes a frame may stay on screen: the interval's, or those below and above the
    // monitor's refreshes per 60 Hz frame.
    long long fewestRefreshes() const {
        return monitor.interval > 0 ? monitor.interval
                                    : std::max<long long>(1, static_cast<long long>(hz() / 60));
    }
    long long mostRefreshes() const {
        return monitor.interval > 0 ? monitor.interval
                                    : static_cast<long long>(std::ceil(hz() / 60 - 1e-9));
    }
    // The time a frame has, in the tightest case, from the return of the last present to its own
    // refresh (presents that wait), or between two due times.
    Duration share() const {
        if (!monitor.waits())
            return pacer.period();
        return monitor.refresh() * fewestRefreshes();
    }
};

struct MonitorCase {
    long long millihertz;
    Sync sync;
};

std::ostream& operator<<(std::ostream& out, const MonitorCase& c) {
    return out << c.millihertz / 1000 << "." << c.millihertz % 1000 / 10 << " Hz, "
               << syncName(c.sync);
}

std::vector<MonitorCase> everyMonitor() {
    std::vector<MonitorCase> cases;
    for (long long millihertz :
         {60'000, 59'940, 75'000, 100'000, 120'000, 144'000, 165'000, 240'000})
        for (Sync sync : {Sync::ByGame, Sync::Forced, Sync::Off})
            cases.push_back({millihertz, sync});
    return cases;
}

// A frame's cost as a share of the time it has on the screen: half of it the background, three
// tenths the part with the input, a fifth the present's own work.
Cost costAtShare(const MonitorCase& c, double share) {
    const LoopOnMonitor probe(c.millihertz, c.sync, 0ns);
    const Duration whole(static_cast<long long>(probe.share().count() * share));
    return {whole / 2, whole * 3 / 10, whole / 5};
}

// Every monitor, every way its sync is set, frames that cost from a tenth of the time they have to
// nearly all of it: sixty frames a second (the monitor's own with a swap interval), each on screen
// for its share of refreshes. The pacer learns in the first second what a present's own work
// needs; after that a frame may miss its refresh now and then, never twice in a row, and the
// next keeps its own.
TEST(FramePacerMonitor, SixtyFramesASecondWheneverTheCostFitsTheFramesShare) {
    for (const MonitorCase& c : everyMonitor()) {
        for (double share : {0.1, 0.25, 0.5, 0.75, 0.9, 0.95}) {
            SCOPED_TRACE(::testing::Message()
                         << c << ", frames costing " << share * 100 << " % of the time they have");
            const Cost cost = costAtShare(c, share);
            LoopOnMonitor game(c.millihertz, c.sync, cost.present);
            EXPECT_EQ(game.pacer.presentsWait(), game.monitor.waits());
            game.play(1s, cost); // learning what a present needs
            const int missedBefore = game.pacer.missed();
            const std::vector<ShownFrame> frames = game.play(20s, cost);

            // Never more than a fifth of a frame a second short: 59.8 of 60.
            EXPECT_GE(static_cast<double>(frames.size()), 20 * game.framesPerSecond() - 4);
            EXPECT_LE(static_cast<double>(frames.size()), 20 * game.framesPerSecond() + 1.5);
            int offShare = 0, inARow = 0, mostInARow = 0;
            for (std::size_t i = 1; i < frames.size(); ++i) {
                bool kept;
                if (game.monitor.waits()) {
                    const long long refreshes = frames[i].refresh - frames[i - 1].refresh;
                    kept = refreshes >= game.fewestRefreshes() && refreshes <= game.mostRefreshes();
                } else {
                    // Where presents do not wait, each is presented on the clock.
                    kept = std::chrono::abs(frames[i].presented - frames[i - 1].presented -
                                            game.pacer.period()) <= kSpinStep;
                }
                offShare += kept ? 0 : 1;
                inARow = kept ? 0 : inARow + 1;
                mostInARow = std::max(mostInARow, inARow);
            }
            EXPECT_LE(offShare * 100, static_cast<int>(frames.size()))
                << offShare << " frames of " << frames.size() << " off their share";
            EXPECT_LE(mostInARow, 2) << "frames off their share in a row: a restart that spread";
            EXPECT_LE((game.pacer.missed() - missedBefore) * 100, static_cast<int>(frames.size()))
                << "frames that missed their refresh";
        }
    }
}

// The input is read as late as the frame allows: what the frame has after it, its part's cost,
// the present's own work with what the pacer gives it, and a margin.
TEST(FramePacerMonitor, TheInputIsReadAsLateAsTheRestOfTheFrameAllows) {
    const Cost cost{5ms, 3ms, 1500us};
    for (const MonitorCase& c : everyMonitor()) {
        SCOPED_TRACE(::testing::Message() << c);
        LoopOnMonitor game(c.millihertz, c.sync, cost.present);
        game.play(1s, cost);
        const std::vector<ShownFrame> frames = game.play(5s, cost);
        // Where presents wait, their work is given at least what it was seen to need.
        const Duration given = game.monitor.waits() ? std::max(FramePacer::kFirstPresentAllowance,
                                                               cost.present + cost.present / 4)
                                                    : cost.present;
        const Duration most =
            cost.late + given + FramePacer::kLeadMargin + game.monitor.refresh() / 8 + kSpinStep;
        Duration worst{0};
        for (const ShownFrame& frame : frames)
            worst = std::max(worst, frame.returned - frame.input);
        EXPECT_LE(worst.count(), most.count()) << "ns from the input to the frame on screen";
    }
}

// Where presents wait, a background the machine makes dearer for a moment (twice as dear, once a
// second) still makes its refresh: the frame started as soon as the last present returned, so the
// input is still read on time. The input is read no sooner for it.
TEST(FramePacerMonitor, ABackgroundDearerForAMomentStillMakesItsRefresh) {
    const Cost cost{3ms, 3ms, 1ms};
    for (const MonitorCase& c : everyMonitor()) {
        LoopOnMonitor game(c.millihertz, c.sync, cost.present);
        if (!game.monitor.waits())
            continue;
        SCOPED_TRACE(::testing::Message() << c);
        game.play(2s, cost);
        const int missedBefore = game.pacer.missed();
        Duration readAhead{0}; // the most any frame read its input before the end of its present
        for (int i = 0; i < 600; ++i) {
            Cost now = cost;
            if (i % 60 == 30)
                now.early *= 2;
            const ShownFrame frame = game.runFrame(now);
            readAhead = std::max(readAhead, frame.returned - frame.input);
        }
        EXPECT_EQ(game.pacer.missed(), missedBefore) << "frames that missed their refresh";
        EXPECT_LE(readAhead, cost.late + FramePacer::kFirstPresentAllowance +
                                 FramePacer::kLeadMargin + game.monitor.refresh() / 8 + kSpinStep);
    }
}

// Frames that cost more than their share of refreshes: each shows from the first refresh it could
// make had it started as soon as the last present returned (now and then one misses it as the
// pacer tries a little less for the present's own work; never two in a row), and the rhythm
// skips the slots it passed over rather than hurry the frames after it.
TEST(FramePacerMonitor, FramesDearerThanTheirShareLandOnTheFirstRefreshTheyCan) {
    for (const MonitorCase& c : everyMonitor()) {
        for (double share : {1.05, 1.4}) {
            SCOPED_TRACE(::testing::Message()
                         << c << ", frames costing " << share * 100 << " % of the time they have");
            const Cost cost = costAtShare(c, share);
            LoopOnMonitor game(c.millihertz, c.sync, cost.present);
            game.play(1s, cost);
            const std::vector<ShownFrame> frames = game.play(10s, cost);
            ASSERT_GT(frames.size(), 3u);
            int later = 0, inARow = 0;
            for (std::size_t i = 2; i < frames.size(); ++i) {
                const ShownFrame& frame = frames[i];
                SCOPED_TRACE(::testing::Message() << "frame " << i);
                if (!game.monitor.waits()) {
                    // Started as soon as the last present returned, presented once drawn.
                    ASSERT_EQ((frame.presented - frames[i - 1].returned).count(),
                              (cost.early + cost.late).count())
                        << "ns from the last present to this one";
                    continue;
                }
                const long long first =
                    std::max(game.monitor.firstRefreshFrom(frames[i - 1].returned + cost.whole()),
                             frames[i - 1].refresh + game.fewestRefreshes());
                ASSERT_GE(frame.refresh, first);
                ASSERT_LE(frame.refresh, first + 1) << "two refreshes after the first it could";
                inARow = frame.refresh > first ? inARow + 1 : 0;
                later += frame.refresh > first ? 1 : 0;
                ASSERT_LE(inARow, 1) << "a second frame in a row after the first refresh it could";
            }
            EXPECT_LE(later * 100, static_cast<int>(frames.size()))
                << later << " of " << frames.size() << " frames after the first refresh they could";
        }
    }
}

// A present whose own work grows (another program took the machine's memory bandwidth, say)
// misses its refresh; the pacer gives the next ones more, and only that frame is lost.
TEST(FramePacerMonitor, APresentThatOutgrowsWhatItWasGivenCostsThatFrameOnly) {
    const MonitorCase cases[] = {{60'000, Sync::ByGame},
                                 {120'000, Sync::ByGame},
                                 {240'000, Sync::ByGame},
                                 {144'000, Sync::Forced},
                                 {75'000, Sync::Forced}};
    for (const MonitorCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c);
        LoopOnMonitor game(c.millihertz, c.sync, 500us);
        game.play(2s, {3ms, 2ms, 500us});
        const int before = game.pacer.missed();
        const std::vector<ShownFrame> frames = game.play(5s, {3ms, 2ms, 3500us});
        EXPECT_GE(game.pacer.missed() - before, 1) << "nothing missed: the test tests nothing";
        EXPECT_LE(game.pacer.missed() - before, 4);
        EXPECT_GE(game.pacer.presentAllowance(), 3500us);
        int inARow = 0;
        for (std::size_t i = 1; i < frames.size(); ++i) {
            const long long refreshes = frames[i].refresh - frames[i - 1].refresh;
            inARow = refreshes > game.mostRefreshes() ? inARow + 1 : 0;
            ASSERT_LE(inARow, 1) << "frame " << i << ": two missed refreshes in a row";
        }
    }
}

// One present held up by the machine, among presents as quick as ever: it costs its own frame,
// and what it made the pacer give a present is given back within seconds, not held for minutes
// (each frame meanwhile reads its input that much sooner than it needs to).
TEST(FramePacerMonitor, APresentHeldUpOnceGivesBackWhatItAskedForWithinSeconds) {
    const MonitorCase cases[] = {{60'000, Sync::ByGame},
                                 {120'000, Sync::ByGame},
                                 {59'940, Sync::Forced},
                                 {144'000, Sync::Forced},
                                 {75'000, Sync::Forced}};
    const Cost usual{3ms, 2ms, 500us};
    for (const MonitorCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c);
        LoopOnMonitor game(c.millihertz, c.sync, usual.present);
        game.play(12s, usual);
        const Duration before = game.pacer.presentAllowance();
        const int missedBefore = game.pacer.missed();
        game.runFrame({usual.early, usual.late, 9ms});
        ASSERT_EQ(game.pacer.missed(), missedBefore + 1) << "the held present made its refresh";
        ASSERT_GT(game.pacer.presentAllowance(), before) << "the test tests nothing";
        game.play(3s, usual);
        EXPECT_LE(game.pacer.presentAllowance(), before);
        EXPECT_EQ(game.pacer.missed(), missedBefore + 1);
    }
}

// A driver may start or stop forcing sync while the game runs (a setting changed, the window moved
// to another monitor): the pacer follows from when the presents return, losing no frame.
TEST(FramePacerMonitor, FollowsADriverThatStartsOrStopsForcingSyncWhileTheGameRuns) {
    struct Case {
        const char* what;
        long long millihertz;
        Sync before, after;
        bool waitsAfter;
    };
    const Case cases[] = {
        {"75 Hz, sync forced on", 75'000, Sync::ByGame, Sync::Forced, true},
        {"144 Hz, sync forced on", 144'000, Sync::Off, Sync::Forced, true},
        {"100 Hz, sync forced on", 100'000, Sync::ByGame, Sync::Forced, true},
        {"60 Hz, sync forced off", 60'000, Sync::ByGame, Sync::Off, false},
        {"120 Hz, sync forced off", 120'000, Sync::Forced, Sync::Off, false},
    };
    const Cost cost{2ms, 5ms, 500us};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopOnMonitor game(c.millihertz, c.before, cost.present);
        game.play(5s, cost);
        game.monitor.sync = c.after;
        game.play(1s, cost);
        const int before = game.pacer.missed();
        const std::vector<ShownFrame> frames = game.play(10s, cost);
        EXPECT_EQ(game.pacer.presentsWait(), c.waitsAfter);
        EXPECT_EQ(game.pacer.missed(), before);
        EXPECT_NEAR(static_cast<double>(frames.size()), 600, 1.5);
        for (std::size_t i = 1; i < frames.size(); ++i) {
            // Where presents do not wait, a frame's first refresh is where its present tears it.
            if (c.waitsAfter) {
                const long long refreshes = frames[i].refresh - frames[i - 1].refresh;
                ASSERT_GE(refreshes, game.fewestRefreshes()) << "frame " << i;
                ASSERT_LE(refreshes, game.mostRefreshes()) << "frame " << i;
            } else {
                ASSERT_LE(std::chrono::abs(frames[i].presented - frames[i - 1].presented -
                                           game.pacer.period())
                              .count(),
                          kSpinStep.count())
                    << "frame " << i << ": ns off the period";
            }
        }
    }
}

// A driver that forces sync off on a monitor whose rate is a whole multiple of 60 Hz, with the
// game's swap interval set: presents never wait, but the software renderer's copy to the screen
// is slower now and then. Those slow presents start on the 60 Hz clock, so they return whole
// refreshes apart and look, for a while, like presents that wait. Whatever the pacer believes in
// that while, the frames keep 60 a second, each about a period after the one before.
TEST(FramePacerMonitor, SlowPresentsThatDoNotWaitNeverHurryTheFrames) {
    struct Case {
        long long millihertz;
        int slowEvery; // every so many frames a present takes 2.5 ms longer
    };
    const Case cases[] = {{240'000, 4}, {240'000, 3}, {240'000, 7}, {120'000, 3}, {60'000, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.millihertz / 1000 << " Hz, sync forced off, every "
                                          << c.slowEvery << " presents one slow");
        const Cost cheap{4ms, 3ms, 1ms};
        LoopOnMonitor game(c.millihertz, Sync::Off, cheap.present);
        ASSERT_GT(game.monitor.interval, 0);
        std::vector<ShownFrame> frames;
        const TimePoint end = game.time.now + 10s;
        for (int i = 0; game.time.now < end; ++i) {
            Cost cost = cheap;
            if (i % c.slowEvery == 0)
                cost.present += 2500us;
            frames.push_back(game.runFrame(cost));
        }
        EXPECT_NEAR(static_cast<double>(frames.size()), 600, 1.5);
        for (std::size_t i = 1; i < frames.size(); ++i)
            ASSERT_LE(std::chrono::abs(frames[i].presented - frames[i - 1].presented -
                                       game.pacer.period()),
                      game.pacer.period() / 4)
                << "frame " << i << " presented far off a period after the one before";
    }
}

// The system wakes a thread whose present waited a little after the refresh, by a different
// amount each time: that is not lateness, and the presents still count as waiting.
TEST(FramePacerMonitor, APresentThatWakesLateAfterItsRefreshIsStillOnTime) {
    const MonitorCase cases[] = {{60'000, Sync::ByGame},  {59'940, Sync::ByGame},
                                 {120'000, Sync::ByGame}, {240'000, Sync::ByGame},
                                 {75'000, Sync::Forced},  {144'000, Sync::Forced},
                                 {165'000, Sync::Forced}};
    const Cost cost{2ms, 5ms, 500us};
    for (const MonitorCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c);
        LoopOnMonitor game(c.millihertz, c.sync, cost.present);
        game.monitor.mostWakeUp = 800us;
        const std::vector<ShownFrame> frames = game.play(20s, cost);
        EXPECT_TRUE(game.pacer.presentsWait());
        EXPECT_EQ(game.pacer.missed(), 0);
        EXPECT_NEAR(static_cast<double>(frames.size()), 20 * game.framesPerSecond(), 1.5);
        for (std::size_t i = 1; i < frames.size(); ++i) {
            const long long refreshes = frames[i].refresh - frames[i - 1].refresh;
            ASSERT_GE(refreshes, game.fewestRefreshes()) << "frame " << i;
            ASSERT_LE(refreshes, game.mostRefreshes()) << "frame " << i;
        }
    }
}

// The game's loop with its window on a fake monitor that the window leaves for another: dragged
// from a 144 Hz monitor (sync off, the rate no multiple of 60) to a 60 Hz laptop panel (interval 1,
// presents that wait), and back. At the move the loop reads the new rate, sets its interval and
// paces for it: sixty frames a second on each monitor, each frame on the panel for one refresh,
// and no burst of missed refreshes after the move.
TEST(FramePacerMonitor, TheLoopFollowsTheWindowToAnotherMonitor) {
    FakeTime time;
    const Cost cost{3ms, 2ms, 1ms};
    FakeMonitor external{144'000, Sync::ByGame, time.now - 3'333'333ns};
    FakeMonitor panel{59'790, Sync::ByGame, time.now - 11'111'111ns};
    FakeMonitor* monitor = &external;
    std::vector<long long> shown; // the refresh of the monitor the frame was shown on
    fixtures::StandInWindow window;
    window.present = [&] { shown.push_back(monitor->present(time, cost.present)); };
    std::vector<int> intervalsSet;
    window.setSwapInterval = [&](int interval) {
        intervalsSet.push_back(interval);
        monitor->interval = interval;
        return true;
    };
    window.moveToMonitor(external.millihertz / 1000.0);
    FrameLoop loop(window.ends(), time.timing());
    FrameLoop::Screens screens;
    screens.playing = [] { return true; };
    screens.drawBackground = [&] { time.now += cost.early; };
    screens.logic = [&](const std::vector<sf::Event>&) { time.now += cost.late; };
    screens.draw = [](bool) {};
    screens.followPause = [](RoundPause::Change) {};
    screens.backgroundDetail = [](DrawingBudget::Detail) {};
    loop.followMonitor();
    loop.learnMonitor([] {});

    const auto play = [&](Duration seconds) {
        shown.clear();
        const int missedBefore = loop.framePacer.missed();
        const TimePoint end = time.now + seconds;
        while (time.now < end)
            loop.runFrame(screens);
        return loop.framePacer.missed() - missedBefore;
    };
    const auto moveTo = [&](FakeMonitor& to) {
        to.lastShown = -1000;
        monitor = &to;
        window.moveToMonitor(to.millihertz / 1000.0);
    };
    play(2s);
    EXPECT_FALSE(loop.framePacer.presentsWait());
    EXPECT_EQ(loop.framePacer.swapInterval(), 0);

    moveTo(panel);
    const int missedAtTheMove = play(1s);
    EXPECT_EQ(loop.framePacer.swapInterval(), 1);
    EXPECT_LE(std::chrono::abs(loop.framePacer.refresh() - panel.refresh()), 2ns);
    EXPECT_TRUE(loop.framePacer.presentsWait()) << "the panel's presents wait";
    EXPECT_LE(missedAtTheMove, 3) << "missed refreshes after the move";
    EXPECT_EQ(play(5s), 0);
    EXPECT_NEAR(static_cast<double>(shown.size()), 5 * 59.79, 1.5);
    for (std::size_t i = 1; i < shown.size(); ++i)
        ASSERT_EQ(shown[i] - shown[i - 1], 1) << "frame " << i << " on the panel";

    moveTo(external);
    play(1s);
    EXPECT_EQ(loop.framePacer.swapInterval(), 0);
    EXPECT_FALSE(loop.framePacer.presentsWait());
    play(5s);
    EXPECT_NEAR(static_cast<double>(shown.size()), 5 * 60.0, 1.5);
    EXPECT_EQ(intervalsSet, (std::vector<int>{0, 1, 0}));
}

} // namespace

namespace {

// The game's loop on a renderer that draws on threads of its own, as a software renderer does:
// what is handed to it (a flush) is drawn beside the loop's own thread, and a finish waits for
// it. A 2560 x 1440 last stretch on a 75 Hz monitor with sync forced on: the background costs the
// renderer 16 ms at every pixel and 8 ms sampled or coarse, the input part 3 ms of the loop's own
// work and 1 ms of the renderer's, the present 1.5 ms. Drawn one part after the other, even the
// sampled frame (12.5 ms and its present's margins) misses the 13.3 ms refresh three frames in
// four need; once the backgrounds are stepped down the loop hands the background over before it
// reads the input, and the frames fit.
TEST(FrameLoopRenderer, AFrameAtItsLimitDrawsItsBackgroundBesideTheInputPart) {
    FakeTime time;
    FakeMonitor monitor{75'000, Sync::Forced, time.now - 5'000'000ns};
    Duration background = 16ms;
    TimePoint rendererFree = time.now; // when the renderer has drawn all it was handed
    Duration pending{0};               // drawn, not yet handed over
    int flushes = 0;
    const auto handOver = [&] {
        rendererFree = std::max(rendererFree, time.now) + pending;
        pending = Duration::zero();
    };
    const auto finish = [&] {
        handOver();
        time.now = std::max(time.now, rendererFree);
    };
    std::vector<long long> shown;
    fixtures::StandInWindow window;
    window.present = [&] { shown.push_back(monitor.present(time, 1500us)); };
    window.finishDrawing = finish;
    window.flushDrawing = [&] {
        ++flushes;
        handOver();
    };
    window.moveToMonitor(monitor.millihertz / 1000.0);
    window.setSwapInterval = [&](int interval) {
        monitor.interval = interval;
        return true;
    };
    FrameLoop loop(window.ends(), time.timing());
    FrameLoop::Screens screens;
    screens.playing = [] { return true; };
    screens.drawBackground = [&] { pending += background; };
    screens.logic = [&](const std::vector<sf::Event>&) { time.now += 3ms; };
    screens.draw = [&](bool) { pending += 1ms; };
    screens.followPause = [](RoundPause::Change) {};
    screens.backgroundDetail = [&](DrawingBudget::Detail detail) {
        background = detail == DrawingBudget::Detail::EveryPixel ? 16ms : 8ms;
    };
    loop.followMonitor();
    loop.learnMonitor([] {});
    ASSERT_TRUE(loop.framePacer.presentsWait());

    const auto play = [&](Duration seconds) {
        shown.clear();
        flushes = 0;
        const TimePoint end = time.now + seconds;
        while (time.now < end)
            loop.runFrame(screens);
    };
    play(1s);
    ASSERT_TRUE(loop.drawingBudget.sampled()) << "every pixel crowds these frames";
    play(10s);
    EXPECT_NEAR(static_cast<double>(shown.size()), 600, 6) << "frames in 10 s";
    EXPECT_EQ(flushes, static_cast<int>(shown.size())) << "one hand-over before each input part";

    // With the backgrounds at every pixel again (room enough), the background is drawn before
    // the input is read, as ever.
    loop.drawingBudget = DrawingBudget{};
    screens.backgroundDetail(DrawingBudget::Detail::EveryPixel);
    background = 2ms;
    play(1s);
    EXPECT_FALSE(loop.drawingBudget.sampled());
    EXPECT_EQ(flushes, 0);
}

} // namespace
