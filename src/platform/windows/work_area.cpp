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
