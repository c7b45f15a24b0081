#pragma once

// The frame pacer and the loop's rests on the game clocks' manual time: a sleep moves the time
// on at once, so a test runs frames at the game's rhythm without waiting for it.

#include <chrono>

#include "pacing/frame_pacer.hpp"
#include "round_time/game_clock.hpp"

namespace fixtures {

inline FramePacer::TimePoint manualNow() {
    return FramePacer::TimePoint(
        std::chrono::microseconds(GameClock::sourceTime().asMicroseconds()));
}

// Moves the manual time on by `d`, rounded up to the microsecond it counts in.
inline void manualSleep(FramePacer::Duration d) {
    const auto micros = std::chrono::ceil<std::chrono::microseconds>(d).count();
    GameClock::advance(sf::microseconds(micros));
}

inline FramePacer::Timing manualTiming() {
    return {manualNow, manualSleep, [] { GameClock::advance(sf::microseconds(1)); }};
}

} // namespace fixtures
