#pragma once

#include <functional>

#include <SFML/Window/Window.hpp>

// What the system says of the window's monitors that SFML does not pass on. On Windows: the
// window moved to a monitor of another scale (WM_DPICHANGED), followed at once: it takes the size
// and place Windows suggests for the new scale, and the game is told, to fit it to that monitor's
// work area; and the displays' settings changed (WM_DISPLAYCHANGE), kept for MonitorWatch. A
// fullscreen window keeps covering its monitor through both. X has neither message: RandR tells of
// changed monitors (MonitorWatch), and the desktop has no scale to follow.
class DisplayEvents {
public:
    // Starts following them for `window`, once it exists; `scaleChanged` is called once the window
    // has taken the size and place suggested for a monitor of another scale (never while it is
    // fullscreen, which covers the new monitor instead).
    static void follow(sf::Window& window, std::function<void()> scaleChanged);
    // Whether the displays' settings changed since the last question about `window`.
    static bool displaysChanged(const sf::Window& window);
};
