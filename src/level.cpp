#include "level.hpp"

// Filled in with the round rules.
Level::Level() = default;
Level::~Level() = default;
void Level::loadSounds() {}
void Level::reset() {}
void Level::draw(sf::RenderTarget&) {}
void Level::spawnEnemy() {}
void Level::spawnAllied() {}
void Level::update() {}
void Level::increaseDifficulty() {}
void Level::handleClick(const sf::Event&, const sf::RenderTarget&) {}
