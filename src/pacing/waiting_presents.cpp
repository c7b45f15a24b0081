#include "pacing/waiting_presents.hpp"

#include <algorithm>

void WaitingPresents::setRefresh(Duration refresh) {
    period = refresh;
    stopWaiting();
}

void WaitingPresents::learn(const std::array<TimePoint, 3>& returned) {
    // Where the system tells no rate (a virtual display), presents that are merely slow could
    // pass for waiting ones: the pacer keeps its own clock there.
    if (period == Duration::zero() || !wholeRefreshesApart(returned[0], returned[1]) ||
        !wholeRefreshesApart(returned[1], returned[2])) {
        stopWaiting();
        return;
    }
    waiting = true;
    latest = returned[2];
    longPresents = 0;
    returnedEarly = false;
}

int WaitingPresents::returnedFromWait(TimePoint presented, TimePoint meantFor, TimePoint returned) {
    // A present that waited returns at its refresh or a little after, and the beat follows the
    // soonest returns, which the system's late wake-ups put a little after the real refreshes.
    // One that comes back clearly before it (by a quarter of a refresh, or half the time it had
    // to spare when it was made) did not wait.
    const Duration off = returned - meantFor;
    const Duration clearly = std::max(kJitter, std::min(period / 4, (meantFor - presented) / 2));
    if (off < -clearly) {
        // Its frame shows from then, and the refresh it was meant for counts as taken: the next
        // frame is meant for the one after, not hurried into this one's place.
        latest = meantFor;
        // Twice in a row clearly before its refresh: the presents no longer wait.
        if (returnedEarly)
            stopWaiting();
        else
            returnedEarly = true;
        return -1;
    }
    returnedEarly = false;
    // The refresh it returned at. The beat follows the returns that come soonest after their
    // refresh: a return moves it earlier by up to the jitter, later by an eighth of that, so the
    // system's late wake-ups barely move it and a drift is still followed.
    const Duration::rep refreshesLate = std::max<Duration::rep>(0, (off + period / 2) / period);
    const TimePoint refresh = meantFor + period * refreshesLate;
    latest = refresh + std::clamp(returned - refresh, -kJitter, kJitter / 8);
    return static_cast<int>(refreshesLate);
}

// Long presents that returned whole refreshes apart, three of them with no other long one between,
// waited for a refresh (a present that was slow for another reason fits the beat only by chance).
void WaitingPresents::returnedFree(TimePoint returned, bool longPresent) {
    if (!longPresent || period == Duration::zero())
        return;
    const bool onBeat = longPresents > 0 && wholeRefreshesApart(longPresentReturned, returned);
    longPresents = onBeat ? longPresents + 1 : 1;
    longPresentReturned = returned;
    if (longPresents >= kLongPresentsToWait) {
        waiting = true;
        latest = returned;
        longPresents = 0;
        returnedEarly = false;
    }
}

WaitingPresents::TimePoint WaitingPresents::refreshAtOrAfter(TimePoint when) const {
    const long long r = period.count();
    const long long offset = (when - latest).count();
    const long long refreshes = offset > 0 ? (offset + r - 1) / r : 0;
    return latest + Duration(refreshes * r);
}

WaitingPresents::TimePoint WaitingPresents::refreshNearest(TimePoint when) const {
    const long long r = period.count();
    const long long offset = (when - latest).count();
    const long long refreshes = offset > 0 ? (offset + r / 2) / r : 0;
    return latest + Duration(refreshes * r);
}

bool WaitingPresents::wholeRefreshesApart(TimePoint a, TimePoint b) const {
    const Duration apart = a < b ? b - a : a - b;
    if (apart < period - kJitter)
        return false;
    const Duration off = apart % period;
    return std::min(off, period - off) <= kJitter;
}

void WaitingPresents::stopWaiting() {
    waiting = false;
    returnedEarly = false;
    longPresents = 0;
}
