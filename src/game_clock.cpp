#include "game_clock.hpp"

#include <SFML/System/Clock.hpp>

namespace {

struct TimeSource {
    sf::Clock realClock;
    bool manual = false;
    sf::Time manualNow;
};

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

void GameClock::useManualTime(sf::Time start) {
    timeSource().manual = true;
    timeSource().manualNow = start;
}

void GameClock::useRealTime() { timeSource().manual = false; }

void GameClock::advance(sf::Time step) {
    if (timeSource().manual)
        timeSource().manualNow += step;
}

sf::Time GameClock::now() {
    TimeSource& source = timeSource();
    return source.manual ? source.manualNow : source.realClock.getElapsedTime();
}
