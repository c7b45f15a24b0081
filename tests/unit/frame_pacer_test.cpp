#include <chrono>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "frame_pacer.hpp"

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
    runFrame(pacer, time, 15ms);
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
        // 4 to 5.5 ms: never more than the lead's margin above the dearest recent frame.
        const Duration cost = 4ms + Duration(seed % 1'500'000);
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

} // namespace
