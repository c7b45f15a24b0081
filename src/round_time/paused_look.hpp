#pragma once

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>

// What a paused round shows over its frozen frame: the frame dimmed, and "PAUSED" in the middle
// in the game's font.
class PausedLook final : public sf::Drawable {
public:
    PausedLook();

    // The font belongs to the caller and must outlive the look.
    void setFont(const sf::Font& font);

private:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

    sf::RectangleShape dim;
    sf::Text word;
};
