#pragma once

#include <array>
#include <unordered_set>
#include <vector>

#include <SFML/Audio/Sound.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "round_time/game_clock.hpp"

// The Level's five effects, in the order the targets index them.
using SoundArray = std::array<sf::Sound, 5>;

enum SoundIndex : int {
    kEnemyHit1Sound = 0,   // ./sounds/enemy1.ogg
    kEnemyHit2Sound = 1,   // ./sounds/enemy2.ogg
    kEnemyHit3Sound = 2,   // ./sounds/enemy3.ogg
    kAlliedHitSound = 3,   // ./sounds/allied.ogg
    kEnemyEscapeSound = 4, // ./sounds/enemyx.ogg
};

// A target standing on one of the twelve slots of the play field.
class Agent {
public:
    Agent();
    virtual ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    virtual void setTexture(sf::Texture& texture);
    // Change of lives when the target's time runs out.
    virtual int onTimeout(SoundArray& sounds);
    // Change of score when the player hits the target.
    virtual int onClick(SoundArray& sounds);

    void setRandomPosition();

    GameClock lifeClock;
    sf::Sprite sprite;
    std::vector<sf::Vector2i> positions;
    std::unordered_set<int> usedSlots;
    int slotIndex = 0;
};
