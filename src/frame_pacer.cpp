#include "frame_pacer.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "system_timer.hpp"

namespace {

constexpr long long kNanosPerSecond = 1'000'000'000;

// Whole frames measured from the anchor in integer nanoseconds, so 10,000 frames are still due
// at exactly 10,000 / 60 s: the rhythm never drifts by rounding.
FramePacer::Duration framesToDuration(long long frames) {
    return FramePacer::Duration((frames * kNanosPerSecond + FramePacer::kFramesPerSecond / 2) /
                                FramePacer::kFramesPerSecond);
}

// One step of the final wait. It keeps the core: yielding it hands the core to whatever else
// is ready there for a whole time slice of the scheduler (milliseconds), even with another
// core idle, and the frame is then presented late.
void spinStep() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

FramePacer::Timing realTiming() {
    auto timer = std::make_shared<SystemTimer>();
    return {[] { return FramePacer::Clock::now(); },
            [timer](FramePacer::Duration d) { timer->sleepFor(d); }, spinStep};
}

} // namespace

FramePacer::FramePacer() : FramePacer(realTiming()) {}

FramePacer::FramePacer(Timing timing) : timing(std::move(timing)) {}

FramePacer::TimePoint FramePacer::deadline() const { return anchor + framesToDuration(frameIndex); }

void FramePacer::History::add(Duration cost) {
    costs[next] = cost;
    next = (next + 1) % kCostHistory;
    count = std::min(count + 1, kCostHistory);
}

FramePacer::Duration FramePacer::History::dearest() const {
    if (count == 0)
        return Duration::zero();
    return *std::max_element(costs.begin(), costs.begin() + count);
}

FramePacer::Duration FramePacer::History::cheapest() const {
    if (count == 0)
        return Duration::zero();
    return *std::min_element(costs.begin(), costs.begin() + count);
}

// The dearest recent frame, so a frame that costs a little more than the last still fits.
FramePacer::Duration FramePacer::inputLead() const {
    const Duration period = framesToDuration(1);
    if (late.count == 0)
        return period;
    return std::min(late.dearest() + kLeadMargin, period);
}

FramePacer::Duration FramePacer::lead() const {
    const Duration period = framesToDuration(1);
    if (late.count == 0)
        return period;
    const Duration before = early.dearest();
    return std::min(inputLead() + (before > Duration::zero() ? before + kEarlyMargin : before),
                    period);
}

void FramePacer::waitForFrameStart() {
    if (!enabled)
        return;
    const TimePoint called = timing.now();
    if (!started) {
        // The first frame is due one period from now and starts at once.
        startRhythm(called);
        started = true;
    }
    const TimePoint start = deadline() - lead();
    // Starting late is not worth a spin: a late wake-up counts in the frame's cost, so the
    // next frames start early enough to absorb it.
    waitUntil(start, false);
    frameStart = std::max(start, called);
    inputStart = frameStart;
    inputRead = false;
}

void FramePacer::waitForInput() {
    if (!enabled || !started)
        return;
    const TimePoint called = timing.now();
    early.add(called - frameStart);
    const TimePoint start = deadline() - inputLead();
    waitUntil(start, false);
    inputStart = std::max(start, called);
    inputRead = true;
}

void FramePacer::waitForDeadline() {
    if (!enabled || !started)
        return;
    const TimePoint drawn = timing.now();
    if (!inputRead)
        early.add(Duration::zero());
    late.add(drawn - inputStart);

    const TimePoint due = deadline();
    waitUntil(due, true);
    const TimePoint presented = timing.now();
    presentStart = presented;
    if (presented - due > kLateTolerance)
        startRhythm(presented); // missed: the next frame is due a whole period after this one
    else
        ++frameIndex;
}

void FramePacer::shown() {
    if (!enabled || !started)
        return;
    const Duration took = timing.now() - presentStart;
    presents.add(took);
    const Duration delay = took - presents.cheapest();
    if (delay > kLateTolerance)
        startRhythm(presentStart + delay);
}

void FramePacer::waitUntil(TimePoint when, bool precise) {
    TimePoint now = timing.now();
    const Duration sleepMargin = precise ? kSpinMargin : Duration::zero();
    if (when - now > sleepMargin)
        timing.sleepFor(when - now - sleepMargin);
    if (!precise)
        return;
    // The sleep wakes up to a fraction of a millisecond late; the rest is a short spin.
    while (timing.now() < when)
        timing.spin();
}

void FramePacer::startRhythm(TimePoint presented) {
    anchor = presented;
    frameIndex = 1;
}
