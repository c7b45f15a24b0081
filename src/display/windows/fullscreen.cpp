#include "display/fullscreen.hpp"

#include "display/windows/covering.hpp"

namespace {

// What the game's window has that a borderless one has not: caption, frame and buttons.
constexpr LONG_PTR kFramed = WS_OVERLAPPEDWINDOW;

} // namespace

bool coversItsMonitor(HWND window) {
    return (GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP) != 0;
}

// Not topmost: a topmost window that covers its monitor is minimised by the shell when the focus
// goes to another window.
void coverItsMonitor(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT& r = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

// The window's style and its placement (its restored place and size, and whether it was
// maximised), to bring back.
struct Fullscreen::Saved {
    LONG_PTR style = 0;
    WINDOWPLACEMENT placement{};
};

Fullscreen::Fullscreen() : saved(std::make_unique<Saved>()) {}

Fullscreen::~Fullscreen() = default;

void Fullscreen::enter(sf::Window& window) {
    const HWND handle = window.getSystemHandle();
    saved->style = GetWindowLongPtrW(handle, GWL_STYLE);
    saved->placement.length = sizeof saved->placement;
    GetWindowPlacement(handle, &saved->placement);
    SetWindowLongPtrW(handle, GWL_STYLE, (saved->style & ~kFramed) | WS_POPUP);
    coverItsMonitor(handle);
}

void Fullscreen::leave(sf::Window& window) {
    const HWND handle = window.getSystemHandle();
    SetWindowLongPtrW(handle, GWL_STYLE, saved->style);
    SetWindowPlacement(handle, &saved->placement);
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

// SFML clips the pointer to the client area (ClipCursor), again whenever the window is sized or
// takes the focus back, and lets it go when the focus leaves.
bool Fullscreen::holdPointer(sf::Window& window, bool hold) {
    window.setMouseCursorGrabbed(hold);
    return true;
}
