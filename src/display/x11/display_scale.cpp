#include "display/display_scale.hpp"

// X11 has no desktop-wide scale that windows are expected to follow.
float DisplayScale::of(const sf::Window&) { return 1.f; }
