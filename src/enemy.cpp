/*
 * Each outcome of a target plays a sound and returns its worth, 50 or -1, without applying it
 * here.
 */
#include "enemy.hpp"

#include <cstdlib>
#include <iostream>

namespace {

constexpr float kTargetScale = 0.7f; // both axes, of the image's size
constexpr int kHitPoints = 50;
constexpr int kEscapeLives = -1;
constexpr int kHitSoundCount = 3; // enemy1, enemy2, enemy3

} // namespace

void Enemy::setTexture(sf::Texture& texture) {
    Agent::setTexture(texture);
    sprite.setScale(kTargetScale, kTargetScale);
}

int Enemy::onTimeout(SoundArray& sounds) {
    std::cout << "eliminado";
    sounds[kEnemyEscapeSound].play();
    return kEscapeLives;
}

int Enemy::onClick(SoundArray& sounds) {
    std::cout << "Enemy";
    // The remainder is 0 to 2, so the three hit sounds must sit consecutively from
    // kEnemyHit1Sound.
    sounds[static_cast<std::size_t>(kEnemyHit1Sound + std::rand() % kHitSoundCount)].play();
    return kHitPoints;
}
