#include "particle_system.hpp"

// Filled in with the mouse trail.
sf::Color ParticleSystem::randomColor() { return sf::Color::White; }
void ParticleSystem::emit(const sf::Vector2f&, const sf::Color&) {}
void ParticleSystem::update() {}
void ParticleSystem::draw(sf::RenderTarget&) {}
