#pragma once

#include <array>
#include <chrono>

// Whether the monitor makes each present wait for its refresh, and when its refreshes come,
// learnt from when the presents return, given the monitor's rate. Presents that wait return a
// whole refresh (or swap interval) apart however quickly they follow each other, each a little
// after the refresh that shows its frame; those that do not, as soon as their own work is done.
//
// Three presents in a row before the first frame tell at once. Later, two presents in a row that
// return clearly before the refresh they were meant for mean that presents no longer wait; three
// long presents, whole refreshes apart, that they have started to.
class WaitingPresents {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::nanoseconds;
    using TimePoint = Clock::time_point;

    // How far two returns may lie from a whole number of refreshes apart and still both be
    // refreshes: the system wakes a thread whose present waited a little after the refresh.
    static constexpr Duration kJitter = std::chrono::microseconds(500);
    // How many long presents on the monitor's beat tell that presents have started to wait.
    static constexpr int kLongPresentsToWait = 3;

    // The monitor's refresh; zero while unknown, and then presents are never taken to wait. What
    // was learnt is forgotten.
    void setRefresh(Duration refresh);
    Duration refresh() const { return period; }
    bool waits() const { return waiting; }
    // A long present on the beat was seen lately: presents may be starting to wait.
    bool mayStartWaiting() const { return longPresents > 0; }

    // Three presents of one frame in a row, as fast as they could follow each other.
    void learn(const std::array<TimePoint, 3>& returned);
    // A present made at `presented` to wait for the refresh at `meantFor` returned at
    // `returned`: how many refreshes after that one it showed (0: on time), or -1 when it came
    // back clearly before it, as a present that does not wait does.
    int returnedFromWait(TimePoint presented, TimePoint meantFor, TimePoint returned);
    // A present that was not taken to wait returned at `returned`; `long` when it took clearly
    // longer than the recent quickest, as one that waited for a refresh does.
    void returnedFree(TimePoint returned, bool longPresent);

    // The latest refresh seen, and others on its beat.
    TimePoint lastRefresh() const { return latest; }
    TimePoint refreshAtOrAfter(TimePoint when) const;
    TimePoint refreshNearest(TimePoint when) const;

private:
    bool wholeRefreshesApart(TimePoint a, TimePoint b) const;
    void stopWaiting();

    Duration period{0};
    bool waiting = false;
    TimePoint latest;
    bool returnedEarly = false; // the last present made to wait came back before its refresh
    int longPresents = 0;       // long presents on the beat while presents were not taken to wait
    TimePoint longPresentReturned;
};
