#pragma once

#include <vector>

#include <SFML/System/Time.hpp>
#include <SFML/Window/Event.hpp>

// Whether the round waits for the player. A round pauses while the window is hidden or has lost
// the keyboard focus, and goes on only at the player's next click in the shown window, a click
// that does nothing else. Stalls (a window held by its title bar, a machine asleep) are taken
// out of the game's time. While nothing can be seen, or nothing on screen changes, no frame needs
// drawing.
class RoundPause {
public:
    // Four times the slowest frame the game draws (the last stretch of a round at 2560x1440 on a
    // software renderer, 30 ms) with room for a busy machine's hiccups, which still count as
    // play; yet short enough that no stall takes a target's life from the player unseen.
    static constexpr float kStallSeconds = 0.25f;

    enum class Change { None, Paused, Resumed };

    // Called on each side of whatever may hold the game (the window's events, which Windows
    // holds during a drag): the time since the previous call that is not a pause, when longer
    // than a stall, is not game time.
    void checkpoint();

    // Takes the frame's window events, whether a round is being played and whether the window is
    // hidden. The focus is followed through the events whatever the screen, so a loss that comes
    // with the click that starts a round still counts. Leaves in `events` only those the screens
    // may act on: none while paused, and never the click that resumes.
    Change update(std::vector<sf::Event>& events, bool playing, bool hidden);
    // After the screens have acted: a round being played while the window is away waits now
    // (the round that the frame's own click started, say).
    Change hold(bool playing, bool hidden);
    bool paused() const { return isPaused; }
    // Whether the window has the keyboard focus, as its events last told.
    bool hasFocus() const { return focused; }

    // Whether a frame is worth drawing: never while the window is hidden; while paused, only once
    // the pause begins and when the window is shown again, exposed, resized or given the focus.
    bool wantsFrame(bool hidden, bool exposed = false);
    void frameDrawn() { redrawDue = false; }

private:
    void pause();

    bool isPaused = false;
    bool focused = true; // as the window's events last told
    bool redrawDue = false;
    bool wasHidden = false;
    bool checked = false;
    sf::Time lastCheck;
};
