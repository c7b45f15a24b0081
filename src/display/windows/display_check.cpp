#include "display/display_check.hpp"

// A Windows desktop always has a display, and OpenGL comes with the system: SFML opens its
// window on any of them. A driver without shaders is met later, by the plain backgrounds.
std::string DisplayCheck::problem() { return {}; }
