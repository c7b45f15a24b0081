#include "interface.hpp"

// Filled in with the HUD.
void Interface::loadFont() {}
void Interface::setLifeTexture(const sf::Texture&) {}
void Interface::update(int, int) {}
void Interface::showGameOver(int) {}
void Interface::draw(sf::RenderTarget&) {}
void Interface::drawGameOver(sf::RenderTarget&) {}
