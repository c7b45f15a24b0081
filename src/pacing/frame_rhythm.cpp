/*
 * Computes due times on demand from the anchor, the slot index and the rate, so moving the rhythm
 * means changing one of these.
 */
#include "pacing/frame_rhythm.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNanosPerSecond = 1e9;

} // namespace

void FrameRhythm::setFramesPerSecond(double framesPerSecond) {
    // Whatever was due keeps its place: the next frame comes one new period after it.
    const TimePoint inHand = due();
    perSecond = framesPerSecond;
    // Slot 1 lands on the old due time, because period() already uses the new rate.
    startAfter(inHand - period());
}

FrameRhythm::Duration FrameRhythm::period() const {
    return Duration(std::llround(kNanosPerSecond / perSecond));
}

void FrameRhythm::startAfter(TimePoint from) {
    anchor = from;
    index = 1;
}

FrameRhythm::TimePoint FrameRhythm::due() const { return dueAt(index); }

void FrameRhythm::skipTo(TimePoint when) {
    if (due() >= when)
        return;
    const double periods =
        static_cast<double>((when - anchor).count()) * perSecond / kNanosPerSecond;
    // At 60 a second, 55 ms is 3.3 periods: slot 3 is due at 50 ms, so the loop steps to 4.
    index = std::max(index, static_cast<long long>(std::floor(periods)));
    while (due() < when)
        ++index;
}

FrameRhythm::TimePoint FrameRhythm::dueAt(long long slot) const {
    return anchor + Duration(std::llround(static_cast<double>(slot) * kNanosPerSecond / perSecond));
}
