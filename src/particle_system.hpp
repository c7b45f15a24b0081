#pragma once

#include <vector>

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/VertexArray.hpp>

// Corners of each dot's own shape. The trail is drawn from a table of its own (see draw), so
// the shape only carries position, radius and colour, and fewer corners make recolouring it
// every frame four times cheaper.
constexpr std::size_t kParticlePoints = 8;

struct Particle {
    sf::Vector2f velocity; // view pixels per update
    sf::CircleShape shape{0.f, kParticlePoints};
};

// The coloured mouse trail: ten dots per playing frame, each fading out over 85 updates.
class ParticleSystem {
public:
    sf::Color randomColor();
    void emit(const sf::Vector2f& mousePos, const sf::Color& color);
    void update();
    void draw(sf::RenderTarget& window);

    std::vector<Particle> particles; // oldest first

private:
    sf::VertexArray vertices{sf::Triangles}; // every dot of a frame, drawn in one call
};
