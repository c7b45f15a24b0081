/*
 * Decides frame by frame whether backgrounds are sampled. Unsampled, frame() counts crowded frames
 * in a ring and may step down; sampled, it estimates the cost at every pixel and may step up. Each
 * step clears what the next state measures afresh.
 */
#include "drawing_budget.hpp"

#include <algorithm>
#include <iterator>

namespace {

// A running average over about sixteen frames: steady, yet it follows a change.
void average(DrawingBudget::Duration& running, DrawingBudget::Duration cost) {
    // Zero means unknown, so the first cost is taken whole; later, 16 ms followed by 32 ms gives
    // 17 ms.
    running = running == DrawingBudget::Duration::zero() ? cost : running + (cost - running) / 16;
}

} // namespace

void DrawingBudget::frame(Duration room, Duration background, Duration rest) {
    if (room <= Duration::zero())
        return;
    ++waited;
    if (!isSampled) {
        average(everyPixel, background);
        const bool isCrowded = background + rest > room * kCrowded;
        // Once the ring is full, the flag about to be overwritten leaves the count.
        crowdedCount += (isCrowded ? 1 : 0) - (seen == kCrowdedWindow && crowded[next] ? 1 : 0);
        crowded[next] = isCrowded;
        next = (next + 1) % kCrowdedWindow;
        seen = std::min(seen + 1, kCrowdedWindow);
        if (crowdedCount >= kCrowdedFrames)
            stepDown();
        return;
    }
    average(sampledNow, background);
    if (++sampledFrames <= 16)
        sampledThen = sampledNow;
    // Unknown, it is measured again by trying.
    const bool known = everyPixel > Duration::zero() && sampledThen > Duration::zero();
    // With 8 ms at every pixel, 2 ms sampled then and 3 ms now, this gives 12 ms.
    const Duration wouldCost =
        known ? Duration(static_cast<Duration::rep>(static_cast<double>(everyPixel.count()) *
                                                    sampledNow.count() / sampledThen.count()))
              : Duration::zero();
    const bool hasRoom = !known || wouldCost + rest <= room * kRoomy;
    roomy = hasRoom ? roomy + 1 : 0;
    if (roomy >= kRoomyFrames && waited >= wait)
        stepUp();
}

void DrawingBudget::forgetCosts() {
    // While sampled, nothing refills this, so every frame counts as roomy until a step up measures
    // it again.
    everyPixel = Duration::zero();
    roomy = 0;
}

void DrawingBudget::stepDown() {
    // Soon after a step up: that one was wrong, and the next waits longer.
    wait = waited <= kSoonWrong ? std::min(wait * 2, kLongestWait) : kFirstWait;
    isSampled = true;
    waited = 0;
    roomy = 0;
    sampledNow = sampledThen = Duration::zero();
    sampledFrames = 0;
}

void DrawingBudget::stepUp() {
    isSampled = false;
    waited = 0;
    seen = crowdedCount = next = 0;
    std::fill(std::begin(crowded), std::end(crowded), false);
}
