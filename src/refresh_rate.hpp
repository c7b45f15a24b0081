#pragma once

#include <SFML/Window/Window.hpp>

// How often the screen a window shows on refreshes, asked of the system: XRandR's mode of the
// monitor under the window's centre on X, the display configuration's exact rate of the
// window's monitor on Windows.
class RefreshRate {
public:
    // In Hz, with the fraction real screens have (59.94); 0 where the system does not tell.
    static double of(const sf::Window& window);
};
