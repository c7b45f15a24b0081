/*
 * Tracks focus, visibility and clicks to decide whether the round is paused, and stops or restarts
 * GameClock to match. update() works through the events and ends with hold(), which can also be
 * called alone to pause a round that began while the window was away. wantsFrame() then uses the
 * same state to choose whether to draw.
 */
#include "round_time/round_pause.hpp"

#include "round_time/game_clock.hpp"

void RoundPause::checkpoint() {
    // With pauses already left out of this time, a 10 s gap holding a 9.9 s pause measures 0.1 s
    // and is not skipped as a stall.
    const sf::Time now = GameClock::unpausedTime();
    if (checked && now - lastCheck > sf::seconds(kStallSeconds))
        GameClock::skip(now - lastCheck);
    lastCheck = now;
    checked = true;
}

RoundPause::Change RoundPause::update(std::vector<sf::Event>& events, bool playing, bool hidden) {
    const bool wasPaused = isPaused;
    std::vector<sf::Event> kept;
    for (const sf::Event& event : events) {
        switch (event.type) {
        case sf::Event::LostFocus:
            focused = false;
            break;
        case sf::Event::GainedFocus:
            focused = true;
            redrawDue = redrawDue || isPaused;
            break;
        case sf::Event::Resized:
            redrawDue = redrawDue || isPaused;
            break;
        case sf::Event::MouseButtonPressed:
            // A click reported while hidden neither restores the focus nor resumes.
            if (hidden)
                break;
            // A click in the shown window: the player is there, whatever the focus last said.
            focused = true;
            if (isPaused) {
                isPaused = false;
                GameClock::resume();
                continue; // the click only resumes
            }
            break;
        default:
            break;
        }
        // Checked after each event, so a focus loss pauses at its place in the list: earlier
        // events are kept, later ones dropped unless a click resumes.
        if (playing && !focused)
            pause();
        if (!isPaused)
            kept.push_back(event);
    }
    // Covers what the loop cannot: a hidden window, or a focus lost earlier when this list is
    // empty. Its result is not needed, as the comparison with wasPaused below covers the whole
    // call.
    hold(playing, hidden);
    events.swap(kept);
    if (isPaused == wasPaused)
        return Change::None;
    return isPaused ? Change::Paused : Change::Resumed;
}

RoundPause::Change RoundPause::hold(bool playing, bool hidden) {
    if (isPaused || !playing || (focused && !hidden))
        return Change::None;
    pause();
    return Change::Paused;
}

void RoundPause::pause() {
    if (isPaused)
        return;
    isPaused = true;
    redrawDue = true;
    GameClock::pause();
}

bool RoundPause::wantsFrame(bool hidden, bool exposed) {
    if (hidden) {
        wasHidden = true;
        return false;
    }
    if (wasHidden || exposed) {
        wasHidden = false;
        // A running round draws anyway, so only a paused one needs the request.
        redrawDue = redrawDue || isPaused;
    }
    return !isPaused || redrawDue;
}
