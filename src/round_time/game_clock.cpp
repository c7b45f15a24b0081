/*
 * Derives one game time for all GameClock objects from a single shared TimeSource: source time,
 * less ended pauses and skipped stalls, plus time moved on by hand. An object holds only its start
 * time and subtracts it from now(), so pausing or skipping affects every timer at once.
 */
#include "round_time/game_clock.hpp"

#include <SFML/System/Clock.hpp>

namespace {

struct TimeSource {
    sf::Clock realClock;
    bool manual = false;
    sf::Time manualNow;
    sf::Time pausedFor; // source time spent in pauses that have ended
    sf::Time skipped;   // unpaused time that was a stall
    sf::Time ahead;     // game time moved on by hand
    bool paused = false;
    sf::Time pausedAt; // source time when the pause began
};

// Built on first use, so a GameClock constructed during static initialization still finds it
// ready.
TimeSource& timeSource() {
    static TimeSource source;
    return source;
}

// pausedAt can stay stale, because it is read only while paused is true.
void clearLeftOut(TimeSource& source) {
    source.pausedFor = source.skipped = source.ahead = sf::Time::Zero;
    source.paused = false;
}

} // namespace

GameClock::GameClock() : startTime(now()) {}

sf::Time GameClock::getElapsedTime() const { return now() - startTime; }

sf::Time GameClock::restart() {
    const sf::Time current = now();
    const sf::Time elapsed = current - startTime;
    startTime = current;
    return elapsed;
}

// Existing clocks keep their startTime, so one begun before the switch needs restart() to measure
// from `start`.
void GameClock::useManualTime(sf::Time start) {
    TimeSource& source = timeSource();
    source.manual = true;
    source.manualNow = start;
    clearLeftOut(source);
}

void GameClock::useRealTime() {
    TimeSource& source = timeSource();
    source.manual = false;
    clearLeftOut(source);
}

void GameClock::advance(sf::Time step) {
    if (timeSource().manual && step > sf::Time::Zero)
        timeSource().manualNow += step;
}

void GameClock::fastForward(sf::Time step) {
    if (step > sf::Time::Zero)
        timeSource().ahead += step;
}

void GameClock::pause() {
    TimeSource& source = timeSource();
    // A second pause() must not move pausedAt, or the time since the first would count as play.
    if (source.paused)
        return;
    source.paused = true;
    source.pausedAt = sourceTime();
}

void GameClock::resume() {
    TimeSource& source = timeSource();
    if (!source.paused)
        return;
    // Paused at 5 s and resumed at 8 s, this adds 3 s: unpausedTime() read 5 s throughout the
    // pause and goes on from 8 - 3 = 5 s without a jump.
    source.pausedFor += sourceTime() - source.pausedAt;
    source.paused = false;
}

bool GameClock::paused() { return timeSource().paused; }

void GameClock::skip(sf::Time gap) {
    TimeSource& source = timeSource();
    if (!source.paused && gap > sf::Time::Zero)
        source.skipped += gap;
}

sf::Time GameClock::sourceTime() {
    TimeSource& source = timeSource();
    return source.manual ? source.manualNow : source.realClock.getElapsedTime();
}

sf::Time GameClock::unpausedTime() {
    TimeSource& source = timeSource();
    return (source.paused ? source.pausedAt : sourceTime()) - source.pausedFor;
}

sf::Time GameClock::now() {
    TimeSource& source = timeSource();
    return unpausedTime() - source.skipped + source.ahead;
}
