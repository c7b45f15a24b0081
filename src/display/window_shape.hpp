#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Window.hpp>

// What the game tells the system about its window's shape, so that a window manager that sizes
// the window (when the player resizes or maximises it) keeps the field's proportions.
struct WindowShape {
    // `shape` is the field's size; any multiple of it is a good window size.
    static void keep(sf::Window& window, const sf::Vector2u& shape);
};
