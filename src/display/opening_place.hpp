#pragma once

#include <SFML/System/Vector2.hpp>

// Where the game's new window shows before the game can place it. SFML 2.5 opens a window on X
// centred down the screen by the screen's width: on a screen more than about twice as wide as
// high (two monitors side by side) it opens wholly below the screen, and SFML waits for it to
// show for ever. SFML 2.5.1, Debian 12's, which the developer build and the .deb link, needs
// this; SFML 2.6 centres by the screen's height, and the portable build's 2.6.2 opens on such a
// screen without it.
class OpeningPlace {
public:
    // Call just before the window is made: a new window that would show nowhere is put at
    // `position` (desktop pixels) as it appears. Nothing to do where the system places windows
    // where they show (a window manager, Windows).
    static void expect(const sf::Vector2i& position);
};
