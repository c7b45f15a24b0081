#include "frame_pacer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "system_timer.hpp"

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

void FramePacer::setScreen(double refreshHz, int swapInterval) {
    const Duration refresh(refreshHz > 0 ? std::llround(kNanosPerSecond / refreshHz) : 0);
    const bool plausible = refresh >= kShortestRefresh && refresh <= kLongestRefresh;
    refreshPeriod = plausible ? refresh : Duration::zero();
    interval = plausible ? std::max(swapInterval, 0) : 0;
    framesPerSecond = interval > 0 ? refreshHz / interval : kFramesPerSecond;
}

// Whole frames measured from the anchor in nanoseconds, rounded once, so 10,000 frames are still
// due at exactly 10,000 periods: the rhythm never drifts by rounding.
FramePacer::Duration FramePacer::period() const {
    return Duration(std::llround(kNanosPerSecond / framesPerSecond));
}

FramePacer::TimePoint FramePacer::due() const {
    return anchor + Duration(std::llround(static_cast<double>(frameIndex) * kNanosPerSecond /
                                          framesPerSecond));
}

FramePacer::TimePoint FramePacer::deadline() const { return waits ? refreshNear(due()) : due(); }

// The refresh nearest `when` on the screen's beat, and no sooner than the whole refreshes of a
// period after the one last seen: a frame stays on screen for at least those.
FramePacer::TimePoint FramePacer::refreshNear(TimePoint when) const {
    const long long r = refreshPeriod.count();
    const long long offset = (when - lastRefresh).count();
    const long long refreshes = offset > 0 ? (offset + r / 2) / r : 0;
    const long long fewest = std::max(1LL, period().count() / r);
    return lastRefresh + Duration(std::max(refreshes, fewest) * r);
}

bool FramePacer::wholeRefreshesApart(TimePoint a, TimePoint b) const {
    const Duration apart = a < b ? b - a : a - b;
    if (apart < refreshPeriod - kRefreshJitter)
        return false;
    const Duration off = apart % refreshPeriod;
    return std::min(off, refreshPeriod - off) <= kRefreshJitter;
}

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

// The most a frame can take: a period, or where presents wait, all the time from the refresh that
// showed the last frame to its own (two refreshes of 100 Hz for a 60 Hz frame, say).
FramePacer::Duration FramePacer::room() const {
    return waits ? std::max(period(), deadline() - lastRefresh) : period();
}

// The dearest recent frame, so a frame that costs a little more than the last still fits.
FramePacer::Duration FramePacer::inputLead() const {
    const Duration whole = room();
    if (late.count == 0)
        return whole;
    return std::min(late.dearest() + kLeadMargin, whole);
}

FramePacer::Duration FramePacer::lead() const {
    const Duration whole = room();
    if (late.count == 0)
        return whole;
    const Duration before = early.dearest();
    return std::min(inputLead() + (before > Duration::zero() ? before + kEarlyMargin : before),
                    whole);
}

void FramePacer::learnScreen(const std::function<void()>& present) {
    std::array<TimePoint, 3> returned;
    for (TimePoint& at : returned) {
        present();
        at = timing.now();
    }
    if (!enabled)
        return;
    // Presents that wait for the refresh return a whole refresh (or swap interval) apart, however
    // quickly they follow each other; those that do not, as quickly as they can.
    // Where the system tells no rate (a virtual display), presents that are merely slow could
    // pass for waiting ones: the pacer keeps its own clock there.
    if (refreshPeriod == Duration::zero() || !wholeRefreshesApart(returned[0], returned[1]) ||
        !wholeRefreshesApart(returned[1], returned[2])) {
        stopWaiting();
        return;
    }
    waits = true;
    lastRefresh = returned[2];
    presents = History{};
    longPresents = 0;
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

    presentedToWait = waits;
    if (waits) {
        // Presented within the half refresh before its refresh, the frame is shown on it: the
        // present waits for it, and no sooner refresh is left. Whether the frame made it is told
        // by when the present returns.
        presentTarget = deadline();
        waitUntil(presentTarget - refreshPeriod / 2, false);
        presentStart = timing.now();
        return;
    }
    const TimePoint due = deadline();
    waitUntil(due, true);
    const TimePoint presented = timing.now();
    presentStart = presented;
    // After a present that may have waited for a refresh, the frame may start up to a refresh
    // late and still be shown on the refresh after its due time.
    const Duration tolerance =
        longPresents > 0 ? std::max(kLateTolerance, refreshPeriod) : kLateTolerance;
    if (presented - due > tolerance)
        restartRhythm(presented); // missed: the next frame is due a whole period after this one
    else
        ++frameIndex;
}

void FramePacer::shown() {
    if (!enabled || !started)
        return;
    const TimePoint returned = timing.now();
    const Duration took = returned - presentStart;
    if (presentedToWait) {
        // A present that waited returns at its refresh (a little after, as the system wakes the
        // thread), or at a later one when the frame missed it. One that returns clearly sooner,
        // twice in a row, did not wait: the presents no longer wait, and the rhythm goes on on
        // the clock, the frame keeping its place in it.
        const Duration off = returned - presentTarget;
        if (off < -std::max(kRefreshJitter, refreshPeriod / 8)) {
            presents.add(took);
            ++frameIndex;
            if (returnedEarly)
                stopWaiting();
            returnedEarly = true;
            return;
        }
        returnedEarly = false;
        // The refresh it returned at. The screen's beat follows the returns that come soonest
        // after their refresh: a return moves it earlier by up to the jitter, later by an eighth
        // of that, so the system's late wake-ups barely move it and a drift is still followed.
        const long long refreshesLate = (off + refreshPeriod / 2) / refreshPeriod;
        const TimePoint refresh = presentTarget + refreshPeriod * refreshesLate;
        lastRefresh = refresh + std::clamp(returned - refresh, -kRefreshJitter, kRefreshJitter / 8);
        if (refreshesLate > 0) {
            // Shown after the refresh it was meant for: the next frame is due a whole period
            // after the refresh that showed this one.
            restartRhythm(lastRefresh);
            return;
        }
        if (interval > 0) {
            // The screen paces the frames: the next is due the swap interval's refreshes later.
            anchor = lastRefresh;
            frameIndex = 1;
        } else {
            ++frameIndex;
        }
        return;
    }
    presents.add(took);
    if (refreshPeriod > Duration::zero()) {
        // A long present may have waited for a refresh; the rhythm keeps its time.
        watchForWaits(returned, took);
        return;
    }
    // A present that took much longer than the recent quickest reached the screen late; the
    // rhythm then counts from when it did, so the next frame does not follow it too soon.
    const Duration delay = took - presents.cheapest();
    if (delay > kLateTolerance)
        restartRhythm(presentStart + delay);
}

// Long presents that returned whole refreshes apart, three of them with no other long one between,
// waited for a refresh (a present that was slow for another reason fits the beat only by chance):
// from now on the frames are presented to wait for theirs.
void FramePacer::watchForWaits(TimePoint returned, Duration took) {
    if (took - presents.cheapest() <= kLateTolerance)
        return;
    const bool onBeat = longPresents > 0 && wholeRefreshesApart(longPresentReturned, returned);
    longPresents = onBeat ? longPresents + 1 : 1;
    longPresentReturned = returned;
    if (longPresents >= kLongPresentsToWait) {
        waits = true;
        lastRefresh = returned;
        longPresents = 0;
    }
}

void FramePacer::stopWaiting() {
    returnedEarly = false;
    waits = false;
    longPresents = 0;
    presents = History{};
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

void FramePacer::restartRhythm(TimePoint presented) {
    ++restartCount;
    startRhythm(presented);
}
