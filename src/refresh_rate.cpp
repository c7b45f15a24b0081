/*
 * Takes the rate from the description Monitors gives of the window's monitor.
 */
#include "refresh_rate.hpp"

#include "monitors.hpp"

double RefreshRate::of(const sf::Window& window) { return Monitors::of(window).refreshHz; }
