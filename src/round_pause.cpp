/*
 * Turns window events and the hidden state into a paused flag and keeps GameClock in step with it.
 * update() filters the event list and may call pause() or resume the clock, checkpoint() hands
 * long gaps to GameClock::skip(), and wantsFrame() reads the flags the others leave.
 */
#include "round_pause.hpp"

#include "game_clock.hpp"

void RoundPause::checkpoint() {
    const sf::Time now = GameClock::sourceTime();
    if (checked)
        frameGap(now - lastCheck);
    lastCheck = now;
    checked = true;
}

void RoundPause::frameGap(sf::Time gap) {
    // The gap goes whole or not at all: 0.25 s still counts as play, while 0.3 s is skipped
    // entirely, not just the 0.05 s beyond the limit.
    if (gap > sf::seconds(kStallSeconds))
        GameClock::skip(gap);
}

RoundPause::Change RoundPause::update(std::vector<sf::Event>& events, bool playing, bool hidden) {
    const bool wasPaused = isPaused;
    std::vector<sf::Event> kept;
    for (const sf::Event& event : events) {
        switch (event.type) {
        case sf::Event::LostFocus:
            if (playing)
                pause();
            break;
        case sf::Event::GainedFocus:
        case sf::Event::Resized:
            redrawDue = redrawDue || isPaused;
            break;
        case sf::Event::MouseButtonPressed:
            if (isPaused && !hidden) {
                isPaused = false;
                GameClock::resume();
                continue; // the click only resumes
            }
            break;
        default:
            break;
        }
        // Tested after the switch, so the LostFocus that starts a pause is dropped too, as is what
        // follows it until a click resumes.
        if (!isPaused)
            kept.push_back(event);
    }
    if (hidden && playing)
        pause();
    events.swap(kept);
    // A pause and a resume within one list cancel out and report None.
    if (isPaused == wasPaused)
        return Change::None;
    return isPaused ? Change::Paused : Change::Resumed;
}

void RoundPause::pause() {
    if (isPaused)
        return;
    isPaused = true;
    redrawDue = true;
    GameClock::pause();
}

bool RoundPause::wantsFrame(bool hidden) {
    if (hidden) {
        wasHidden = true;
        return false;
    }
    if (wasHidden) {
        wasHidden = false;
        redrawDue = true;
    }
    return !isPaused || redrawDue;
}
