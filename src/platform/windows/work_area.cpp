#include "work_area.hpp"

#include <windows.h>

WorkArea WorkArea::of(const sf::Window& window) {
    const HWND handle = window.getSystemHandle();
    WorkArea work;
    // The monitor the window opened on, less its task bar.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        const RECT& r = monitor.rcWork;
        work.area = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    // The frame as this window has it: the window's rectangle around its client area.
    RECT outer{}, client{};
    POINT corner{0, 0};
    if (GetWindowRect(handle, &outer) && GetClientRect(handle, &client) &&
        ClientToScreen(handle, &corner))
        work.frame = {corner.x - outer.left, corner.y - outer.top,
                      outer.right - (corner.x + client.right),
                      outer.bottom - (corner.y + client.bottom)};
    return work;
}

WorkArea WorkArea::forNewWindow() {
    WorkArea work;
    // The primary monitor, where a new window opens, less its task bar.
    RECT r{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0))
        work.area = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    else
        work.area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // The frame of a window with a caption, a sizing border and the three buttons, as the
    // game's window has.
    RECT frame{0, 0, 0, 0};
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    if (AdjustWindowRectEx(&frame, style, FALSE, 0))
        work.frame = {-frame.left, -frame.top, frame.right, frame.bottom};
    return work;
}
