#include "allied.hpp"

void Allied::setTexture(sf::Texture& texture) { Agent::setTexture(texture); }
int Allied::onTimeout(SoundArray&) { return 0; }
int Allied::onClick(SoundArray&) { return -100; }
