#include "pacing/frame_pacer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "pacing/system_timer.hpp"

namespace {

constexpr double kNanosPerSecond = 1e9;

// One step of the final wait. It keeps the core: yielding it hands the core to whatever else
// is ready there for a whole time slice of the scheduler (milliseconds), even with another
// core idle, and the frame is then presented late.
void spinStep() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

FramePacer::Timing FramePacer::realTiming() {
    auto timer = std::make_shared<SystemTimer>();
    return {[] { return Clock::now(); }, [timer](Duration d) { timer->sleepFor(d); }, spinStep};
}

FramePacer::FramePacer() : FramePacer(realTiming()) {}

FramePacer::FramePacer(Timing timing) : timing(std::move(timing)) {}

int FramePacer::swapIntervalFor(double refreshHz) {
    if (!(refreshHz > 0))
        return 0;
    const double multiple = std::round(refreshHz / kFramesPerSecond);
    if (multiple < 1 || std::fabs(refreshHz - multiple * kFramesPerSecond) >
                            multiple * kFramesPerSecond * kMultipleTolerance)
        return 0;
    return static_cast<int>(multiple);
}

void FramePacer::setMonitor(double refreshHz, int swapInterval) {
    const Duration refresh(refreshHz > 0 ? std::llround(kNanosPerSecond / refreshHz) : 0);
    const bool plausible = refresh >= kShortestRefresh && refresh <= kLongestRefresh;
    presents.setRefresh(plausible ? refresh : Duration::zero());
    interval = plausible ? std::max(swapInterval, 0) : 0;
    rhythm.setFramesPerSecond(interval > 0 ? refreshHz / interval : kFramesPerSecond);
    resetAllowance();
}

void FramePacer::resetAllowance() {
    allowance = kFirstPresentAllowance;
    beforeLoneMiss = Duration::zero();
    sinceMiss = 0; // the first misses tell what a present needs: none of them is lone
}

void FramePacer::learnMonitor(const std::function<void()>& present) {
    std::array<TimePoint, 3> returned;
    std::array<Duration, 3> took;
    for (std::size_t i = 0; i < returned.size(); ++i) {
        const TimePoint called = timing.now();
        present();
        returned[i] = timing.now();
        took[i] = returned[i] - called;
    }
    if (!enabled)
        return;
    presents.learn(returned);
    // Presents that do not wait tell their own work; the first of a window sets up its copy to
    // the screen, and is dearer than any later one.
    if (!presents.waits()) {
        freeWork.add(took[1]);
        freeWork.add(took[2]);
    }
}

FramePacer::Duration FramePacer::inputLead() const {
    const Duration lead = late.dearest() + kLeadMargin;
    return presents.waits() ? lead + allowance : lead;
}

FramePacer::Duration FramePacer::lead() const {
    const Duration before = early.dearest();
    return inputLead() + (before > Duration::zero() ? before + kEarlyMargin : before);
}

FramePacer::Duration FramePacer::presentWork() const {
    return presents.waits() ? allowance : freeWork.dearest();
}

FramePacer::Duration FramePacer::room() const {
    if (!presents.waits())
        return period();
    const Duration refresh = presents.refresh();
    if (interval > 0)
        return refresh * interval;
    return refresh * std::max<Duration::rep>(1, period() / refresh);
}

// The moment the frame about to start is meant for: its due time, or where presents wait, its
// refresh. A frame that cannot make that refresh takes the first it can; a slot of the rhythm
// whose refresh has passed is skipped, so the frames after a slow one are not hurried.
FramePacer::TimePoint FramePacer::planFrame(TimePoint now) {
    if (!presents.waits())
        return rhythm.due();
    const Duration refresh = presents.refresh();
    TimePoint target;
    if (interval > 0) {
        target = presents.lastRefresh() + refresh * interval;
    } else {
        rhythm.skipTo(presents.lastRefresh() + refresh / 2);
        // A frame stays on screen for at least the whole refreshes of a period.
        const Duration::rep fewest = std::max<Duration::rep>(1, rhythm.period() / refresh);
        target = std::max(presents.refreshNearest(rhythm.due()),
                          presents.lastRefresh() + refresh * fewest);
    }
    // No sooner than the quickest the frame has been drawn in: a frame cannot make a refresh
    // before that, and one it might make is worth trying for.
    const TimePoint soonest = now + early.cheapest() + late.cheapest();
    return std::max(target, presents.refreshAtOrAfter(soonest));
}

void FramePacer::waitForFrameStart() {
    if (!enabled)
        return;
    const TimePoint now = timing.now();
    if (!started) {
        // The first frame is due one period from now and starts at once.
        rhythm.startAfter(now);
        started = true;
    } else if (!presents.waits() && rhythm.due() + rhythm.period() < now) {
        // Back after a while without frames (a pause, a hidden window): a new rhythm, its first
        // frame started at once.
        rhythm.startAfter(now + std::min(lead(), rhythm.period()) - rhythm.period());
    }
    meantFor = planFrame(now);
    // Where presents wait, the thread has nothing else to do until the input is due: the part
    // before it starts at once, so a background the machine makes dearer for a moment still
    // leaves the input its time. Elsewhere, and before anything is known of the costs, it starts
    // as late as its recent cost allows. Starting late is not worth a spin: a late wake-up counts
    // in the frame's cost, so the next frames start early enough to absorb it.
    const TimePoint start = late.empty() || presents.waits() ? now : meantFor - lead();
    waitUntil(start, false);
    frameStart = std::max(start, now);
    inputStart = frameStart;
    inputRead = false;
}

void FramePacer::waitForInput() {
    if (!enabled || !started)
        return;
    const TimePoint now = timing.now();
    lastEarly = now - frameStart;
    addCost(early, lastEarly);
    const TimePoint start = late.empty() ? now : meantFor - inputLead();
    waitUntil(start, false);
    inputStart = std::max(start, now);
    inputRead = true;
}

void FramePacer::waitForDeadline() {
    if (!enabled || !started)
        return;
    const TimePoint drawn = timing.now();
    if (!inputRead) {
        early.add(Duration::zero());
        lastEarly = Duration::zero();
    }
    lastLate = drawn - inputStart;
    addCost(late, lastLate);

    presentedToWait = presents.waits();
    if (presentedToWait) {
        // With a swap interval the monitor itself holds the frame back until its refresh; without
        // one, a frame presented sooner than the refresh before its own would show on that one.
        if (interval == 0)
            waitUntil(meantFor - presents.refresh() + kPresentGuard, false);
        presentStart = timing.now();
        return;
    }
    waitUntil(meantFor, true);
    presentStart = timing.now();
    // After a long present on the monitor's beat (presents may be starting to wait), a frame may
    // start up to a refresh late and still be shown on the refresh after its due time.
    const Duration tolerance =
        presents.mayStartWaiting() ? std::max(kLateTolerance, presents.refresh()) : kLateTolerance;
    if (presentStart - meantFor > tolerance) {
        ++missedCount;
        rhythm.startAfter(presentStart); // the next frame is due a whole period after this one
    } else {
        rhythm.next();
    }
}

void FramePacer::shown() {
    if (!enabled || !started)
        return;
    const TimePoint returned = timing.now();
    if (presentedToWait)
        followWaitingPresent(returned);
    else
        followFreePresent(returned);
}

void FramePacer::followWaitingPresent(TimePoint returned) {
    const int refreshesLate = presents.returnedFromWait(presentStart, meantFor, returned);
    if (refreshesLate < 0) {
        // It did not wait: its work is told, and the next frame is due a period after this one's
        // place on the 60 Hz clock. With a swap interval the clock was left alone while presents
        // were taken to wait; it picks up again at the slot nearest this present, so a brief
        // belief that they waited costs no frame.
        freeWork.add(returned - presentStart);
        rhythm.skipTo(std::max(presentStart, rhythm.due()) + rhythm.period() / 2);
        return;
    }
    if (refreshesLate > 0) {
        ++missedCount;
        // Given at least its allowance, the present's own work still missed the refresh: it
        // needs more. A frame drawn too late for it is the drawing's cost, which the costs keep.
        const Duration given = meantFor - presentStart;
        const Duration most =
            interval > 0 ? presents.refresh() * interval / 2 : presents.refresh() - kPresentGuard;
        if (given >= allowance) {
            beforeLoneMiss = sinceMiss >= kLoneMiss ? allowance : Duration::zero();
            allowance = std::min(most, given + given / 4);
            sinceMiss = 0;
        }
    } else {
        sinceMiss = std::min(sinceMiss + 1, kLoneMiss);
        if (allowance > beforeLoneMiss && beforeLoneMiss > Duration::zero())
            allowance = std::max(beforeLoneMiss, allowance - allowance / 256);
        else
            allowance = std::max(kLeastPresentAllowance, allowance - allowance / 4096);
    }
    if (interval == 0)
        rhythm.next();
}

void FramePacer::followFreePresent(TimePoint returned) {
    const Duration took = returned - presentStart;
    freeWork.add(took);
    const Duration delay = took - freeWork.cheapest();
    if (presents.refresh() > Duration::zero()) {
        // A long present may have waited for a refresh; the rhythm keeps its time.
        presents.returnedFree(returned, delay > kLateTolerance);
        if (presents.waits())
            resetAllowance();
        return;
    }
    // A present that took much longer than the recent quickest reached the screen late; the
    // rhythm then counts from when it did, so the next frame does not follow it too soon.
    if (delay > kLateTolerance) {
        ++missedCount;
        rhythm.startAfter(presentStart + delay);
    }
}

// A part that took longer than any frame is drawn in was held (the window dragged by its title
// bar, the machine asleep): it says nothing of what the next frames cost.
void FramePacer::addCost(CostHistory& history, Duration cost) {
    if (cost <= kLongestPart)
        history.add(cost);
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
