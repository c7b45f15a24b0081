#pragma once

#include <memory>

#include <SFML/Window/Window.hpp>

// Whether the player can see the window at all (minimised, or hidden from the screen), and
// whether what it showed was wiped and needs drawing again. SFML has no event for either, so
// the system is asked.
class WindowVisibility {
public:
    struct State {
        bool hidden = false;
        bool exposed = false; // part of the window was wiped since the last question
    };

    WindowVisibility();
    ~WindowVisibility();
    WindowVisibility(const WindowVisibility&) = delete;
    WindowVisibility& operator=(const WindowVisibility&) = delete;

    State check(const sf::Window& window);
    bool hidden(const sf::Window& window) { return check(window).hidden; }

private:
    struct Connection; // the system's, where asking needs one
    std::unique_ptr<Connection> connection;
    unsigned long watched = 0; // the window whose changes are followed
    bool known = false;        // whether `hiddenNow` has been read since the last change
    bool hiddenNow = false;
};
