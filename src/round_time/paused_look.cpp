/*
 * Prepares a dimming rectangle and a centred word once, then draws both through SFML's Drawable
 * interface.
 */
#include "round_time/paused_look.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

namespace {

constexpr const char* kPausedWord = "PAUSED";
constexpr unsigned kPausedSize = 120;          // pixels, as the game-over title
const sf::Color kDimming{0, 0, 0, 150};        // over the frozen frame
const sf::Vector2f kFieldSize{1920.f, 1080.f}; // the view

} // namespace

PausedLook::PausedLook() : dim(kFieldSize) {
    dim.setFillColor(kDimming);
    word.setString(kPausedWord);
    word.setCharacterSize(kPausedSize);
}

void PausedLook::setFont(const sf::Font& font) {
    word.setFont(font);
    const sf::FloatRect bounds = word.getLocalBounds();
    // Glyph bounds rarely start at zero, so left and top count too: left 8 and width 500 put the
    // origin at x = 258. The string and size must already be set.
    word.setOrigin(bounds.left + bounds.width / 2.f, bounds.top + bounds.height / 2.f);
    word.setPosition(kFieldSize / 2.f);
}

void PausedLook::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    // The dimming goes first, or it would darken the word as well.
    target.draw(dim, states);
    target.draw(word, states);
}
