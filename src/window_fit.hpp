#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Window.hpp>

// Where the game window goes on a desktop. A desktop that holds the full window changes nothing;
// a smaller one gets the largest window of the same 16:9 shape that fits it, placed fully on
// screen, so every button and slot stays within reach.
struct WindowFit {
    WindowFit(const sf::Vector2u& desktop, const sf::Vector2u& full);

    bool shrunk = false;   // the full window did not fit
    sf::Vector2u size;     // window pixels
    sf::Vector2i position; // top-left corner on the desktop; only meaningful when shrunk

    // Shrinks and places a window just created at its full size when the desktop is smaller.
    // The window keeps its view, so everything is drawn scaled and the pointer is mapped as in
    // any resized window.
    static void apply(sf::Window& window);
};
