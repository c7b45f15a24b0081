#include "agent.hpp"

// Filled in with the targets.
Agent::Agent() {}
Agent::~Agent() = default;
void Agent::setTexture(sf::Texture& texture) { sprite.setTexture(texture); }
int Agent::onTimeout(SoundArray&) { return 0; }
int Agent::onClick(SoundArray&) { return 0; }
void Agent::setRandomPosition() {}
