#pragma once

#include <array>
#include <memory>
#include <vector>

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>

#include "agent.hpp"
#include "round_time/game_clock.hpp"

// The state of a round: live targets, score, lives, pace and the targets' sounds and images.
class Level {
public:
    Level();
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    void loadSounds();
    void reset();
    void draw(sf::RenderTarget& window);

    void spawnEnemy();
    void spawnAllied();

    // Expires at most one overdue target, the oldest.
    void update();
    // Halves the pace once more than 37.5 s have passed since the last change.
    void increaseDifficulty();

    // Resolves one window event; only a left-button press can hit a target.
    void handleClick(const sf::Event& event, const sf::RenderTarget& window);

    std::array<sf::SoundBuffer, 5> soundBuffers;
    SoundArray sounds;
    GameClock difficultyClock;
    float spawnInterval = 3.0f; // seconds
    int score = 0;
    int lives = 3;
    sf::Texture alliedTexture;
    sf::Texture enemyTexture;
    std::vector<std::unique_ptr<Agent>> agents; // oldest first
};
