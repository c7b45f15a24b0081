#include "pacing/drawing_budget.hpp"

#include <algorithm>
#include <iterator>

namespace {

// A running average over about sixteen frames: steady, yet it follows a change.
void average(DrawingBudget::Duration& running, DrawingBudget::Duration cost) {
    running = running == DrawingBudget::Duration::zero() ? cost : running + (cost - running) / 16;
}

} // namespace

void DrawingBudget::frame(Duration room, Duration drawing, Duration rest) {
    if (room <= Duration::zero())
        return;
    ++waited;
    average(now, drawing);
    if (++framesHere <= kBeginning)
        began[level] = now;
    if (level + 1 < kDetails) {
        noteCrowding(drawing + rest > room * kCrowded);
        overrun = drawing + rest > room ? overrun + 1 : 0;
        if (crowdedCount >= kCrowdedFrames || overrun >= kOverrunFrames) {
            stepDown();
            return;
        }
    }
    if (level == 0)
        return;
    // Unknown, it is measured again by trying.
    const Duration above = leftAt[level - 1];
    const bool known = above > Duration::zero() && began[level] > Duration::zero();
    const Duration wouldCost =
        known ? Duration(static_cast<Duration::rep>(static_cast<double>(above.count()) *
                                                    now.count() / began[level].count()))
              : Duration::zero();
    const bool hasRoom = !known || wouldCost + rest <= room * kRoomy;
    roomy = hasRoom ? roomy + 1 : 0;
    if (roomy >= kRoomyFrames && waited >= wait)
        stepUp();
}

void DrawingBudget::noteCrowding(bool isCrowded) {
    crowdedCount += (isCrowded ? 1 : 0) - (seen == kCrowdedWindow && crowded[next] ? 1 : 0);
    crowded[next] = isCrowded;
    next = (next + 1) % kCrowdedWindow;
    seen = std::min(seen + 1, kCrowdedWindow);
}

void DrawingBudget::forgetCosts() {
    std::fill(std::begin(leftAt), std::end(leftAt), Duration::zero());
    roomy = 0;
}

void DrawingBudget::stepDown() {
    // Soon after a step up: that one was wrong, and the next waits longer.
    wait = steppedUp && waited <= kSoonWrong ? std::min(wait * 2, kLongestWait) : kFirstWait;
    steppedUp = false;
    leftAt[level] = now;
    ++level;
    waited = 0;
    roomy = 0;
    now = began[level] = Duration::zero();
    framesHere = 0;
    forgetCrowding();
}

void DrawingBudget::stepUp() {
    steppedUp = true;
    --level;
    waited = 0;
    roomy = 0;
    // What this detail cost as it began stays: it is what the detail above compares with.
    now = Duration::zero();
    framesHere = kBeginning;
    forgetCrowding();
}

// A new detail is judged by its own frames only.
void DrawingBudget::forgetCrowding() {
    seen = crowdedCount = next = overrun = 0;
    std::fill(std::begin(crowded), std::end(crowded), false);
}
