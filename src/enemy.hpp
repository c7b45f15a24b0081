#pragma once

#include "agent.hpp"

// A target to hit: +50 on a hit, one life lost when it escapes.
class Enemy final : public Agent {
public:
    void setTexture(sf::Texture& texture) override;
    int onTimeout(SoundArray& sounds) override;
    int onClick(SoundArray& sounds) override;
};
