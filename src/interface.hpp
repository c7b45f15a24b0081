#pragma once

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>

// The text layer: score and lives while playing, the final score on the game-over screen.
class Interface {
public:
    void loadFont();
    // The texture stays owned by the caller and must outlive the Interface.
    void setLifeTexture(const sf::Texture& texture);
    void update(int currentScore, int currentLives);
    void showGameOver(int finalScore);
    void draw(sf::RenderTarget& window);
    void drawGameOver(sf::RenderTarget& window);

    sf::Font font;
    sf::Text scoreText;
    sf::Text finalScoreText;
    sf::Text gameOverText;
    sf::Text youScoreText;
    sf::Text livesText;
    sf::Sprite lifeSprite;
};
