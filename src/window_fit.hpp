#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Window.hpp>

#include "work_area.hpp"

// Where the game window goes on a desktop. A work area that holds the full window with its
// frame changes nothing; a smaller one gets the largest window of the same 16:9 shape that fits
// it with its frame, placed fully within it, so every button and slot stays within reach and no
// task bar or panel covers any of it.
struct WindowFit {
    WindowFit(const WorkArea& work, const sf::Vector2u& full);

    bool shrunk = false; // the full window did not fit
    sf::Vector2u size;   // of the client area, window pixels
    // The frame's top-left corner on the desktop, the window centred in the work area.
    sf::Vector2i position;

    // Sizes a window just created at 1920 x 1080 for the desktop's scale, shrunk and placed
    // when the work area is smaller.
    // The window keeps its view, so everything is drawn scaled and the pointer is mapped as in
    // any resized window.
    static void apply(sf::Window& window);
};
