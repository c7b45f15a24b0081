#pragma once

// What the X rooms share about monitors, on a connection of their own.
#include <vector>

#include <SFML/Graphics/Rect.hpp>

#include "display/monitors.hpp"
#include "display/x11/x_display.hpp"

// Every lit monitor of `display`'s screen (see Monitors::list).
std::vector<Monitor> monitorsOn(Display* display);

// A window's client area on the screen, in desktop pixels; empty where it cannot be read.
sf::IntRect areaOnScreen(Display* display, Window window);

// The monitor that `window` is on, of those `display` has, or of `monitors` (read before).
Monitor monitorOf(Display* display, Window window);
Monitor monitorOf(Display* display, const std::vector<Monitor>& monitors, Window window);
