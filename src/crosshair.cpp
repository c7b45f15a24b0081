#include "crosshair.hpp"

// Filled in with the crosshair.
Crosshair::Crosshair(const sf::Texture&, const sf::Texture&) {}
void Crosshair::update(const sf::RenderWindow&, float) {}
void Crosshair::update(const sf::Vector2f&, float) {}
