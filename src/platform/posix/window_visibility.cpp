#include "window_visibility.hpp"

#include <X11/Xlib.h>

// A connection of its own, so the question never waits behind what SFML sends.
WindowVisibility::WindowVisibility() : connection(XOpenDisplay(nullptr)) {}

WindowVisibility::~WindowVisibility() {
    if (connection != nullptr)
        XCloseDisplay(static_cast<Display*>(connection));
}

// A minimised window is unmapped by its window manager (its iconic state); without one, only a
// client that unmaps it hides it.
bool WindowVisibility::hidden(const sf::Window& window) {
    if (connection == nullptr)
        return false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(static_cast<Display*>(connection), window.getSystemHandle(),
                             &attributes) == 0)
        return false;
    return attributes.map_state != IsViewable;
}
