/*
 * Asks Windows afresh on each call; a minimised window keeps its visible style, so IsIconic is
 * tested too.
 */
#include "window_visibility.hpp"

#include <windows.h>

WindowVisibility::WindowVisibility() = default;

WindowVisibility::~WindowVisibility() = default;

bool WindowVisibility::hidden(const sf::Window& window) {
    const HWND handle = window.getSystemHandle();
    return IsIconic(handle) || !IsWindowVisible(handle);
}
