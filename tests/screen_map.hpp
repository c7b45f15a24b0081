#pragma once

// Where things are on the game's screen, in its 1920 x 1080 view: the one map every test reads.
// The game keeps these places to itself (its sources name the points it draws from; these are
// the areas that shows on the screen), so a change there changes them here, once.

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

namespace screen {

// The start button at the view's centre: its image, and the image's centre.
inline const sf::IntRect kStartButtonImage{909, 489, 90, 90};
inline const sf::Vector2i kStartButton{954, 534};
// The restart button on the game-over screen: its image, and the image's centre.
inline const sf::IntRect kRestartButtonImage{929, 649, 90, 90};
inline const sf::Vector2i kRestartButton{974, 694};

// The start screen's title, "Pebblenook" at size 50.
inline const sf::IntRect kTitle{825, 300, 300, 75};
// A stretch of the field that only the background covers on the start screen.
inline const sf::IntRect kField{100, 350, 500, 300};

// The HUD while playing: its whole line, the score ("SCORE <n>", with room for the longest
// score) and the lives ("X 3", left of the life icon; and with the icon).
inline const sf::IntRect kHud{40, 40, 1880, 60};
inline const sf::IntRect kScore{40, 40, 400, 60};
inline const sf::IntRect kLives{1695, 45, 70, 45};
inline const sf::IntRect kLivesAndIcon{1690, 45, 200, 60};

// The game-over screen: its title, "GAME OVER", and the line below it: "You Score" alone, and
// with the final score.
inline const sf::IntRect kGameOver{600, 200, 700, 160};
inline const sf::IntRect kYouScore{745, 400, 300, 90};
inline const sf::IntRect kFinalScoreLine{700, 400, 600, 70};

// The paused round: the word "PAUSED" at the view's centre, over the frame dimmed.
inline const sf::IntRect kPaused{700, 470, 520, 140};

// The pointer's resting place while playing: amid four slots, its crosshair's trail clear of
// them and of the texts.
inline const sf::Vector2i kParking{975, 700};

// The slot grid: twelve slots, four to a row, each target's 100 px picture centred on its slot.
constexpr int kSlotCount = 12;
constexpr int kSlotsPerRow = 4;
inline const sf::Vector2i kFirstSlotCentre{375, 250};
inline const sf::Vector2i kSlotSpacing{400, 300};
inline sf::Vector2i slotCentre(int slot) {
    return {kFirstSlotCentre.x + kSlotSpacing.x * (slot % kSlotsPerRow),
            kFirstSlotCentre.y + kSlotSpacing.y * (slot / kSlotsPerRow)};
}
// From a target's top-left corner, where the game places its picture, to its centre.
inline const sf::Vector2i kTargetCentre{50, 50};
inline sf::Vector2i slotCorner(int slot) { return slotCentre(slot) - kTargetCentre; }

} // namespace screen
