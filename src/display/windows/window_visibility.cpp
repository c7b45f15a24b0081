#include "display/window_visibility.hpp"

#include <windows.h>

// Windows answers every question at once, on no connection.
struct WindowVisibility::Connection {};

WindowVisibility::WindowVisibility() = default;

WindowVisibility::~WindowVisibility() = default;

// The desktop's compositor keeps what every window drew, so nothing is ever wiped.
WindowVisibility::State WindowVisibility::check(const sf::Window& window) {
    const HWND handle = window.getSystemHandle();
    State state;
    state.hidden = IsIconic(handle) || !IsWindowVisible(handle);
    return state;
}
