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

// The part of the primary monitor a window may take (the monitor less its task bars and panels)
// and the frame the system puts around a window, asked of the system for one window.
struct WorkArea {
    sf::IntRect area; // desktop pixels
    FrameMargins frame;

    // Where the system cannot tell, the whole screen and no frame.
    static WorkArea of(const sf::Window& window);
    // The same before the game's window exists: the frame the system will put around a new
    // window of the game's style.
    static WorkArea forNewWindow();

    // The frame as the system has drawn it around `window`; none where it has not said.
    static FrameMargins frameOf(const sf::Window& window);
    // The frame the system will draw around a new window of the game's style.
    static FrameMargins frameForNewWindow();
};
