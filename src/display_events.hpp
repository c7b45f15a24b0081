#pragma once

#include <SFML/Window/Window.hpp>

// What the system says of the window's monitors that SFML does not pass on. On Windows: the
// window moved to a monitor of another scale (WM_DPICHANGED), followed at once: it takes the size
// and place Windows suggests for the new scale, then fits that monitor's work area; and the
// displays' settings changed (WM_DISPLAYCHANGE), kept for ScreenWatch. A fullscreen window keeps
// covering its monitor through both. X has neither message: RandR tells of changed monitors
// (ScreenWatch), and the desktop has no scale to follow.
class DisplayEvents {
public:
    // Starts following them for `window`, once it exists.
    static void follow(sf::Window& window);
    // Whether the displays' settings changed since the last question about `window`.
    static bool displaysChanged(const sf::Window& window);
};
