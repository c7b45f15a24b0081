#pragma once

#include <cmath>

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Window.hpp>

// The scale the player's desktop is set to (Windows' "Scale" setting: 1.5 at 150 %), for the
// monitor a window is on. The game's full window is 1920 x 1080 at a scale of 1, and as many
// times larger in pixels as the scale asks, as every program's window is on a scaled desktop.
class DisplayScale {
public:
    // 1 where the system has no such setting.
    static float of(const sf::Window& window);
    // `size` times `scale`, rounded to whole pixels.
    static sf::Vector2u scaled(const sf::Vector2u& size, float scale) {
        return {static_cast<unsigned>(std::lround(size.x * scale)),
                static_cast<unsigned>(std::lround(size.y * scale))};
    }
};
