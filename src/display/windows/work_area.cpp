#include "display/work_area.hpp"

#include <windows.h>

// The frame as this window has it: the window's rectangle around its client area.
FrameMargins WorkArea::frameOf(const sf::Window& window) {
    const HWND handle = window.getSystemHandle();
    FrameMargins frame;
    RECT outer{}, client{};
    POINT corner{0, 0};
    if (GetWindowRect(handle, &outer) && GetClientRect(handle, &client) &&
        ClientToScreen(handle, &corner))
        frame = {corner.x - outer.left, corner.y - outer.top,
                 outer.right - (corner.x + client.right),
                 outer.bottom - (corner.y + client.bottom)};
    return frame;
}

// The frame of a window with a caption, a sizing border and the three buttons, as the game's
// window has.
FrameMargins WorkArea::frameForNewWindow() {
    FrameMargins frame;
    RECT r{0, 0, 0, 0};
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    if (AdjustWindowRectEx(&r, style, FALSE, 0))
        frame = {-r.left, -r.top, r.right, r.bottom};
    return frame;
}
