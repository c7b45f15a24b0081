#pragma once

#include <SFML/System/Time.hpp>

// Every timer of the game (shader, round, spawn, pace and target lifetimes) is a GameClock.
// In the game it follows real time; tests switch all of them to a shared manual time that
// they advance by hand, so nothing ever sleeps through a 3 s lifetime or a 37.5 s pace.
class GameClock {
public:
    GameClock();

    sf::Time getElapsedTime() const;
    // Starts counting again from now; returns the time elapsed before the restart.
    sf::Time restart();

    // Freezes the time source of every GameClock at `start` until advanced by hand.
    static void useManualTime(sf::Time start = sf::Time::Zero);
    // Returns every GameClock to real time (the default).
    static void useRealTime();
    // Moves the manual time forward; ignored while real time is in use.
    static void advance(sf::Time step);

    // Game time: every GameClock stands still from pause() to resume(), and a stall (a gap in
    // the frames that is not play) can be taken out of it with skip(); neither ever runs a clock
    // backwards.
    static void pause();
    static void resume();
    static bool paused();
    static void skip(sf::Time gap); // ignored while paused: the pause already leaves it out
    // The time source itself, real or manual, which a pause or a skip does not change: what
    // stalls are measured on.
    static sf::Time sourceTime();

private:
    static sf::Time now();

    sf::Time startTime;
};
