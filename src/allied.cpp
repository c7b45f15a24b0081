#include "allied.hpp"

#include <iostream>

namespace {

constexpr float kTargetScale = 0.7f; // both axes, of the image's size
constexpr int kHitPoints = -100;     // hitting a friend costs more than an enemy earns

} // namespace

void Allied::setTexture(sf::Texture& texture) {
    Agent::setTexture(texture);
    sprite.setScale(kTargetScale, kTargetScale);
}

// A friend that leaves in time is no loss.
int Allied::onTimeout(SoundArray&) { return 0; }

int Allied::onClick(SoundArray& sounds) {
    std::cout << "Ally";
    sounds[kAlliedHitSound].play();
    return kHitPoints;
}
