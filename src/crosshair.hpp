#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

// The playing screen's pointer: two sprites pinned to the mouse, one spinning, one swinging.
class Crosshair {
public:
    // Both textures belong to the caller and must outlive the Crosshair.
    Crosshair(const sf::Texture& texture, const sf::Texture& texture2);

    // Follows the real pointer, mapped to view coordinates.
    void update(const sf::RenderWindow& window, float elapsedSeconds);
    // Follows a pointer already in view coordinates.
    void update(const sf::Vector2f& pointer, float elapsedSeconds);

    sf::Sprite sprite;
    sf::Sprite sprite2;
};
