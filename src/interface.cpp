#include "interface.hpp"

#include <string>

#include <SFML/System/Vector2.hpp>

#include "files/runtime_file.hpp"

namespace {

constexpr const char* kFontPath = "./assets/Prompt-Regular.ttf";

constexpr const char* kScorePrefix = "SCORE ";
constexpr const char* kLivesPrefix = "X ";
constexpr const char* kGameOverTitle = "GAME OVER";
constexpr const char* kYouScoreLabel = "You Score";

constexpr unsigned kHudSize = 30;       // pixels, score and lives
constexpr unsigned kGameOverSize = 120; // pixels, the title
constexpr unsigned kFinalSize = 60;     // pixels, "You Score" and the final score

const sf::Vector2f kScorePosition{50.f, 50.f};
const sf::Vector2f kLivesPosition{1700.f, 50.f};
const sf::Vector2f kLifeIconPosition{1770.f, 60.f}; // just right of the lives count
constexpr float kLifeIconScale = 0.1f;

const sf::Vector2f kFinalScorePosition{1080.f, 400.f}; // on the "You Score" line
const sf::Vector2f kGameOverPosition{600.f, 200.f};
const sf::Vector2f kYouScorePosition{750.f, 400.f};

void setText(sf::Text& text, const sf::Font& font, const std::string& string, unsigned size,
             const sf::Vector2f& position) {
    text.setFont(font);
    text.setString(string);
    text.setCharacterSize(size);
    text.setPosition(position);
}

} // namespace

void Interface::loadFont() {
    // A missing font leaves the texts blank; the round still plays.
    RuntimeFile::loadFont(font, kFontPath);
}

void Interface::setLifeTexture(const sf::Texture& texture) {
    lifeSprite.setTexture(texture, true);
    lifeSprite.setScale(kLifeIconScale, kLifeIconScale);
    lifeSprite.setPosition(kLifeIconPosition);
}

// Rebuilt from scratch every frame: five texts cost next to nothing, a cache would cost bugs.
void Interface::update(int currentScore, int currentLives) {
    const std::string score = std::to_string(currentScore);
    setText(scoreText, font, kScorePrefix + score, kHudSize, kScorePosition);
    const std::string tlifes = std::to_string(currentLives);
    setText(livesText, font, kLivesPrefix + tlifes, kHudSize, kLivesPosition);
}

void Interface::showGameOver(int finalScore) {
    const std::string score = std::to_string(finalScore);
    setText(finalScoreText, font, score, kFinalSize, kFinalScorePosition);
    setText(gameOverText, font, kGameOverTitle, kGameOverSize, kGameOverPosition);
    setText(youScoreText, font, kYouScoreLabel, kFinalSize, kYouScorePosition);
}

void Interface::draw(sf::RenderTarget& window) {
    window.draw(scoreText);
    window.draw(livesText);
    window.draw(lifeSprite);
}

void Interface::drawGameOver(sf::RenderTarget& window) {
    window.draw(finalScoreText);
    window.draw(gameOverText);
    window.draw(youScoreText);
}
