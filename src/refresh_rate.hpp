#pragma once

#include <SFML/Window/Window.hpp>

// How often the monitor a window is on refreshes (see Monitors): XRandR's mode of that monitor on
// X, the display configuration's exact rate on Windows.
class RefreshRate {
public:
    // In Hz, with the fraction real screens have (59.94); 0 where the system does not tell.
    static double of(const sf::Window& window);
};
