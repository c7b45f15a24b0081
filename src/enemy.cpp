#include "enemy.hpp"

void Enemy::setTexture(sf::Texture& texture) { Agent::setTexture(texture); }
int Enemy::onTimeout(SoundArray&) { return -1; }
int Enemy::onClick(SoundArray&) { return 50; }
