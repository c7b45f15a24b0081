#include "display/window_shape.hpp"

// Windows has no proportions to ask of its frames: a window resized or maximised there shows the
// field stretched to it, as any window size does.
void WindowShape::keep(sf::Window&, const sf::Vector2u&) {}
