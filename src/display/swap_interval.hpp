#pragma once

#include <SFML/Window/Window.hpp>

// How many of the screen's refreshes a present waits for, set on a window's OpenGL surface:
// GLX_EXT_swap_control, GLX_MESA_swap_control or GLX_SGI_swap_control on X, WGL_EXT_swap_control
// on Windows. SFML's vertical sync sets 0 or 1 only; a 120 or 240 Hz screen needs 2 or 4.
class SwapInterval {
public:
    // Makes the window's context current and sets `interval` (0: sync off). False where the
    // system offers no way to set it, or refused the interval.
    static bool set(sf::Window& window, int interval);

    // Whether `name` is one of the space-separated names in an OpenGL extension string, which
    // may be null; a longer name that starts with it does not count.
    static bool listed(const char* extensions, const char* name);
};
