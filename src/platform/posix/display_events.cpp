#include "display_events.hpp"

// X sends no such messages: ScreenWatch hears of changed monitors from RandR itself.
void DisplayEvents::follow(sf::Window&) {}

bool DisplayEvents::displaysChanged(const sf::Window&) { return false; }
