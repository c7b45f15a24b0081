#pragma once

#include "agent.hpp"

// A target to spare: -100 on a hit, nothing when it leaves.
class Allied final : public Agent {
public:
    void setTexture(sf::Texture& texture) override;
    int onTimeout(SoundArray& sounds) override;
    int onClick(SoundArray& sounds) override;
};
