#include "agent.hpp"

#include <cstdlib>
#include <iostream>

namespace {

// Top-left corners of the twelve slots: four columns 400 px apart, three rows 300 px apart,
// row by row from the top left.
const std::vector<sf::Vector2i> kSlots{
    {325, 200}, {725, 200}, {1125, 200}, {1525, 200}, //
    {325, 500}, {725, 500}, {1125, 500}, {1525, 500}, //
    {325, 800}, {725, 800}, {1125, 800}, {1525, 800},
};

} // namespace

// The generator is seeded once by the game before play starts; a target only draws from it.
Agent::Agent() : positions(kSlots) {
    slotIndex = std::rand() % static_cast<int>(positions.size());
    usedSlots.insert(slotIndex);
}

Agent::~Agent() = default;

void Agent::setTexture(sf::Texture& texture) { sprite.setTexture(texture); }

int Agent::onTimeout(SoundArray&) { return 0; }

int Agent::onClick(SoundArray&) {
    std::cout << "Agent";
    return 0;
}

void Agent::setRandomPosition() {
    const int slotCount = static_cast<int>(positions.size());
    // While at most ten slots are recorded, at least two are free and the draw always ends.
    if (static_cast<int>(usedSlots.size()) < slotCount - 1) {
        int newRandomIndex = std::rand() % slotCount;
        while (usedSlots.count(newRandomIndex) != 0)
            newRandomIndex = std::rand() % slotCount;
        usedSlots.insert(newRandomIndex);
        slotIndex = newRandomIndex;
    } else {
        // Eleven used: start the record afresh and stay on the current slot this time.
        usedSlots.clear();
    }

    const sf::Vector2i& slot = positions[static_cast<std::size_t>(slotIndex)];
    const sf::Vector2f positionVector(static_cast<float>(slot.x), static_cast<float>(slot.y));
    sprite.setPosition(positionVector);
}
