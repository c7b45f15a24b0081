#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Window.hpp>

#include "display/work_area.hpp"

// Where the game window goes on a desktop: on its primary monitor. A work area that holds the full
// window with its frame keeps the full size; a smaller one gets the largest window of the same 16:9
// shape that fits it with its frame. Either way the window, frame included, is centred in the work
// area, so every button and slot stays within reach and no task bar or panel covers any of it.
struct WindowFit {
    WindowFit(const WorkArea& work, const sf::Vector2u& full);

    bool shrunk = false;   // the full window did not fit
    sf::Vector2u size;     // of the client area, window pixels
    sf::Vector2i position; // the frame's top-left corner on the desktop

    // The size to open the window at, so that a window manager has no cause to change it. Call
    // just before the window is made: the new window shows on the primary monitor.
    static sf::Vector2u openingSize(const sf::Vector2u& full);
    // Tells the system the window's shape and follows its monitors' scales (DisplayEvents: the
    // window dragged to a monitor of another scale is fitted to it), then sizes the window just
    // opened for the desktop's scale and places it, from the frame the system has given it. The
    // window keeps its view, so everything is drawn scaled and the pointer is mapped as in any
    // resized window.
    static void apply(sf::Window& window, const sf::Vector2u& field);
    // Where the window no longer fits the work area of the monitor it is on (a large window
    // dragged onto a small monitor of another scale), the largest 16:9 window that does, centred
    // there; otherwise it stays as it is.
    static void fitItsMonitor(sf::Window& window);
};
