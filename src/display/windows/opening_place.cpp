#include "display/opening_place.hpp"

// Windows opens a new window where the player sees it; the fit places it once it is there.
void OpeningPlace::expect(const sf::Vector2i&) {}
