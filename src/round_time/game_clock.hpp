#pragma once

#include <SFML/System/Time.hpp>

// Every timer of the game (shader, round, spawn, pace and target lifetimes) is a GameClock.
// In the game it follows real time; tests switch all of them to a shared manual time that
// they advance by hand, so nothing ever sleeps through a 3 s lifetime or a 37.5 s pace.
//
// Game time is the time source less what the player could not play: every pause, from pause()
// to resume(), and every stall (a gap in the frames that is not play) taken out with skip().
// Game time never runs backwards.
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
    // Moves game time forward by `step` at once, as if that much had been played in frames
    // nobody saw: how tests and benchmarks reach a late stretch of a round. The time source does
    // not move, so nothing takes it for a stall.
    static void fastForward(sf::Time step);

    static void pause();
    static void resume();
    static bool paused();
    // Leaves `gap` out of game time: a stall measured on unpausedTime(), which a pause already
    // leaves out; ignored while paused.
    static void skip(sf::Time gap);
    // The time source itself, real or manual, which a pause or a skip does not change.
    static sf::Time sourceTime();
    // The time source less every pause so far; it stands still during a pause. Stalls are
    // measured on it, so no stretch of a pause is ever left out twice.
    static sf::Time unpausedTime();

private:
    static sf::Time now();

    sf::Time startTime;
};
