#pragma once

#include <vector>

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

struct Particle {
    sf::Vector2f velocity; // view pixels per update
    sf::CircleShape shape;
};

// The coloured mouse trail: ten dots per playing frame, each fading out over 85 updates.
class ParticleSystem {
public:
    sf::Color randomColor();
    void emit(const sf::Vector2f &mousePos, const sf::Color &color);
    void update();
    void draw(sf::RenderTarget &window);

    std::vector<Particle> particles; // oldest first
};
