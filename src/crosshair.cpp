#include "crosshair.hpp"

#include <cmath>

#include <SFML/Window/Mouse.hpp>

namespace {

constexpr float kScale = 0.3f;
constexpr unsigned kOriginShift = 5;  // texture pixels right of and below the centre
constexpr float kSpinDegrees = 0.3f;  // per playing frame
constexpr float kSwingDegrees = 0.3f; // per playing frame, times sin(t) * t

} // namespace

Crosshair::Crosshair(const sf::Texture& texture, const sf::Texture& texture2) {
    sprite.setTexture(texture, true);
    sprite.setScale(kScale, kScale);
    sprite2.setTexture(texture2, true);
    sprite2.setScale(kScale, kScale);

    const sf::Vector2u size = texture.getSize();
    const sf::Vector2u size2 = texture2.getSize();
    // Integer halves: an odd size rounds down before the shift is added.
    sprite.setOrigin(static_cast<float>(size.x / 2 + kOriginShift),
                     static_cast<float>(size.y / 2 + kOriginShift));
    sprite2.setOrigin(static_cast<float>(size2.x / 2), static_cast<float>(size2.y / 2));
}

void Crosshair::update(const sf::RenderWindow& window, float elapsedSeconds) {
    // Through the view, so the crosshair stays under the pointer in a resized window.
    update(window.mapPixelToCoords(sf::Mouse::getPosition(window)), elapsedSeconds);
}

void Crosshair::update(const sf::Vector2f& pointer, float elapsedSeconds) {
    sprite.setPosition(pointer);
    sprite2.setPosition(pointer);
    sprite.rotate(kSpinDegrees);
    // The swing reverses every pi seconds and widens for as long as the game runs.
    sprite2.rotate(kSwingDegrees * std::sin(elapsedSeconds) * elapsedSeconds);
}
