#include "display/display_events.hpp"

// X sends no such messages: MonitorWatch hears of changed monitors from RandR itself.
void DisplayEvents::follow(sf::Window&, std::function<void()>) {}

bool DisplayEvents::displaysChanged(const sf::Window&) { return false; }
