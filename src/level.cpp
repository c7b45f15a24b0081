#include "level.hpp"

#include <cmath>
#include <iostream>

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Window/Mouse.hpp>

#include "allied.hpp"
#include "enemy.hpp"
#include "files/runtime_file.hpp"

namespace {

// Sound files in the order of SoundIndex, each with the message printed when it fails to load.
struct SoundFile {
    const char* path;
    const char* loadError;
};
const std::array<SoundFile, 5> kSoundFiles{{
    {"./sounds/enemy1.ogg", "error al cargar sonido enemy1"},
    {"./sounds/enemy2.ogg", "error al cargar sonido enemy2"},
    {"./sounds/enemy3.ogg", "error al cargar sonido enemy3"},
    {"./sounds/allied.ogg", "error al cargar sonido allied"},
    {"./sounds/enemyx.ogg", "error al cargar sonido enemyx"},
}};
constexpr float kSoundVolume = 60.f; // of SFML's 100

constexpr const char* kEnemyImagePath = "./assets/enemy.png";
constexpr const char* kAlliedImagePath = "./assets/allied.png";
constexpr const char* kTextureError = "textura no cargada level";

constexpr int kStartLives = 3;
constexpr int kStartScore = 0;
constexpr float kStartInterval = 3.f;     // seconds between spawns, and each target's lifetime
constexpr float kPaceStepSeconds = 37.5f; // the pace doubles after this much play
constexpr float kPaceFactor = 2.f;

constexpr float kHitRadius = 200.f; // view pixels, inclusive
constexpr float kAimOffset = 50.f;  // view pixels from a sprite's top-left to its aim point

// Creates a target of one kind with its image and a free slot, and lists it as the newest.
// The image is read again at every spawn (a fraction of a millisecond), so every live target of
// the kind shows what the file holds now.
template <class Kind>
void spawnTarget(std::vector<std::unique_ptr<Agent>>& agents, sf::Texture& texture,
                 const char* imagePath) {
    auto target = std::make_unique<Kind>();
    if (!RuntimeFile::loadTexture(texture, imagePath, sf::IntRect()))
        std::cout << kTextureError << std::endl;
    // Every live target of this kind shows the one texture.
    target->setTexture(texture);
    target->setRandomPosition();
    agents.push_back(std::move(target));
}

} // namespace

Level::Level() = default;

Level::~Level() = default;

void Level::loadSounds() {
    for (std::size_t i = 0; i < kSoundFiles.size(); ++i) {
        // A sound that fails stays silent for the whole run; the game goes on without it.
        if (!RuntimeFile::loadSound(soundBuffers[i], kSoundFiles[i].path))
            std::cout << kSoundFiles[i].loadError;
    }
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        sounds[i].setBuffer(soundBuffers[i]);
        sounds[i].setVolume(kSoundVolume);
    }
}

void Level::reset() {
    lives = kStartLives;
    score = kStartScore;
    spawnInterval = kStartInterval;
    agents.clear();
    difficultyClock.restart();
}

void Level::draw(sf::RenderTarget& window) {
    // Oldest first, so newer targets cover older ones where they overlap.
    for (const auto& agent : agents)
        window.draw(agent->sprite, sf::RenderStates::Default);
}

void Level::spawnEnemy() { spawnTarget<Enemy>(agents, enemyTexture, kEnemyImagePath); }

void Level::spawnAllied() { spawnTarget<Allied>(agents, alliedTexture, kAlliedImagePath); }

void Level::update() {
    // The lifetime is the pace as it stands now, so a halving shortens targets already live.
    const sf::Time lifetime = sf::seconds(spawnInterval);
    for (auto it = agents.begin(); it != agents.end(); ++it) {
        if ((*it)->lifeClock.getElapsedTime() > lifetime) {
            lives += (*it)->onTimeout(sounds);
            agents.erase(it);
            return; // one escape per frame, so lives reach 0 exactly
        }
    }
}

void Level::increaseDifficulty() {
    if (difficultyClock.getElapsedTime() > sf::seconds(kPaceStepSeconds)) {
        spawnInterval /= kPaceFactor;
        difficultyClock.restart();
    }
}

void Level::handleClick(const sf::Event& event, const sf::RenderTarget& window) {
    if (event.type != sf::Event::MouseButtonPressed || event.mouseButton.button != sf::Mouse::Left)
        return;

    // Where the press happened, in the same coordinates the targets are drawn in.
    const sf::Vector2f mousePos =
        window.mapPixelToCoords({event.mouseButton.x, event.mouseButton.y});
    for (auto it = agents.begin(); it != agents.end(); ++it) {
        const sf::Vector2f spritePos =
            (*it)->sprite.getPosition() + sf::Vector2f(kAimOffset, kAimOffset);
        const float dx = mousePos.x - spritePos.x;
        const float dy = mousePos.y - spritePos.y;
        const float distance = static_cast<float>(std::sqrt(std::pow(dx, 2) + std::pow(dy, 2)));
        // The oldest target in reach is hit, not the nearest; a NaN distance never hits.
        if (distance <= kHitRadius) {
            score += (*it)->onClick(sounds);
            agents.erase(it);
            return;
        }
    }
}
