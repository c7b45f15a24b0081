/*
 * Gives all clocks one shared time source; each clock keeps only its own start, so a pause, skip
 * or switch of source reaches them all at once. Game time is the source time, held at pausedAt
 * during a pause, minus the leftOut total.
 */
#include "game_clock.hpp"

#include <SFML/System/Clock.hpp>

namespace {

struct TimeSource {
    sf::Clock realClock;
    bool manual = false;
    sf::Time manualNow;
    sf::Time leftOut; // source time that is not game time: pauses and stalls
    bool paused = false;
    sf::Time pausedAt; // source time when the pause began
};

// Built on first call, so even a GameClock constructed before main() finds it ready.
TimeSource& timeSource() {
    static TimeSource source;
    return source;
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

// Existing clocks keep their startTime across the switch, so they need a restart() before their
// elapsed time means anything on the new source.
void GameClock::useManualTime(sf::Time start) {
    TimeSource& source = timeSource();
    source.manual = true;
    source.manualNow = start;
    source.leftOut = sf::Time::Zero;
    source.paused = false;
}

void GameClock::useRealTime() {
    TimeSource& source = timeSource();
    source.manual = false;
    source.leftOut = sf::Time::Zero;
    source.paused = false;
}

void GameClock::advance(sf::Time step) {
    if (timeSource().manual)
        timeSource().manualNow += step;
}

void GameClock::pause() {
    TimeSource& source = timeSource();
    if (source.paused)
        return;
    source.paused = true;
    source.pausedAt = sourceTime();
}

void GameClock::resume() {
    TimeSource& source = timeSource();
    if (!source.paused)
        return;
    // Paused at 10 s and resumed at 14 s, leftOut grows by 4 s: now() gives 10 s before and after,
    // with no jump.
    source.leftOut += sourceTime() - source.pausedAt;
    source.paused = false;
}

bool GameClock::paused() { return timeSource().paused; }

void GameClock::skip(sf::Time gap) {
    TimeSource& source = timeSource();
    if (!source.paused && gap > sf::Time::Zero)
        source.leftOut += gap;
}

sf::Time GameClock::sourceTime() {
    TimeSource& source = timeSource();
    return source.manual ? source.manualNow : source.realClock.getElapsedTime();
}

sf::Time GameClock::now() {
    TimeSource& source = timeSource();
    return (source.paused ? source.pausedAt : sourceTime()) - source.leftOut;
}
