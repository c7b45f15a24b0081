#pragma once

#include <SFML/Window/Window.hpp>

// Whether the player can see the window at all: minimised, or hidden from the screen. SFML has
// no event for it, so the system is asked.
class WindowVisibility {
public:
    WindowVisibility();
    ~WindowVisibility();
    WindowVisibility(const WindowVisibility&) = delete;
    WindowVisibility& operator=(const WindowVisibility&) = delete;

    bool hidden(const sf::Window& window);

private:
    void* connection = nullptr; // the system's, where asking needs one
};
