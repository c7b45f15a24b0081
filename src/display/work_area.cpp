#include "display/work_area.hpp"

#include "display/monitors.hpp"

// The game's window opens on the primary monitor, whichever monitor the system first put it on.
WorkArea WorkArea::of(const sf::Window& window) {
    return {Monitors::primary().workArea, frameOf(window)};
}

WorkArea WorkArea::forNewWindow() { return {Monitors::primary().workArea, frameForNewWindow()}; }
