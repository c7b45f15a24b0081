#pragma once

#include <vector>

#include <SFML/System/Time.hpp>
#include <SFML/Window/Event.hpp>

// Whether the round waits for the player. A round pauses when the window loses the keyboard
// focus or is hidden, and goes on only at the player's next click in the shown window, a click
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

    // Called where the game is about to read its clocks: the time since the previous call, when
    // longer than a stall, is not game time.
    void checkpoint();
    // The same for a gap already measured.
    void frameGap(sf::Time gap);

    // Takes the frame's window events, whether a round is being played and whether the window is
    // hidden. Leaves in `events` only those the screens may act on: none while paused, and never
    // the click that resumes.
    Change update(std::vector<sf::Event>& events, bool playing, bool hidden);
    bool paused() const { return isPaused; }

    // Whether a frame is worth drawing: never while the window is hidden; while paused, only once
    // the pause begins and when the window is shown again, resized or given the focus.
    bool wantsFrame(bool hidden);
    void frameDrawn() { redrawDue = false; }

private:
    void pause();

    bool isPaused = false;
    bool redrawDue = false;
    bool wasHidden = false;
    bool checked = false;
    sf::Time lastCheck;
};
