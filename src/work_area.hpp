#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Window/Window.hpp>

// The frame the system draws around a window's client area (title bar, borders), in pixels.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The part of the desktop a window may take (the screen less its task bars and panels) and the
// frame the system puts around a window, asked of the system for one window.
struct WorkArea {
    sf::IntRect area; // desktop pixels
    FrameMargins frame;

    // Where the system cannot tell, the whole screen and no frame.
    static WorkArea of(const sf::Window& window);
    // The same before the game's window exists: the frame the system will put around a new
    // window of the game's style.
    static WorkArea forNewWindow();
};
