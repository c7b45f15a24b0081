#include "display/display_events.hpp"

#include <map>
#include <utility>

#include "display/windows/covering.hpp"

namespace {

#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0; // Windows 8.1's, missing from older headers
#endif

// A window whose messages pass here first, then on to SFML's own procedure.
struct Followed {
    WNDPROC previous = nullptr;
    std::function<void()> scaleChanged;
    bool displaysChanged = false;
};

std::map<HWND, Followed>& followed() {
    static std::map<HWND, Followed> windows;
    return windows;
}

LRESULT CALLBACK onMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = followed().find(handle);
    if (found == followed().end())
        return DefWindowProcW(handle, message, wParam, lParam);
    Followed& window = found->second;
    const WNDPROC previous = window.previous;
    switch (message) {
    case WM_DPICHANGED:
        // The monitor's scale: the rectangle Windows suggests keeps the window the same size to
        // the eye, and where the pointer holds it during a drag.
        if (coversItsMonitor(handle)) {
            coverItsMonitor(handle);
        } else {
            const RECT& r = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(handle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            window.scaleChanged();
        }
        return 0;
    case WM_DISPLAYCHANGE:
        window.displaysChanged = true;
        if (coversItsMonitor(handle))
            coverItsMonitor(handle);
        break;
    case WM_SYSCHAR:
        // Alt+Enter toggles fullscreen; the system would otherwise beep for the window's menu.
        if (wParam == VK_RETURN)
            return 0;
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        followed().erase(found);
        break;
    default:
        break;
    }
    return CallWindowProcW(previous, handle, message, wParam, lParam);
}

} // namespace

// SFML's window procedure ignores both messages; the window's procedure is replaced by one that
// answers them and hands every message on to SFML's.
void DisplayEvents::follow(sf::Window& window, std::function<void()> scaleChanged) {
    const HWND handle = window.getSystemHandle();
    const auto found = followed().find(handle);
    if (found != followed().end()) {
        found->second.scaleChanged = std::move(scaleChanged);
        return;
    }
    Followed& added = followed()[handle];
    added.scaleChanged = std::move(scaleChanged);
    added.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&onMessage)));
}

bool DisplayEvents::displaysChanged(const sf::Window& window) {
    const auto found = followed().find(window.getSystemHandle());
    if (found == followed().end())
        return false;
    const bool changed = found->second.displaysChanged;
    found->second.displaysChanged = false;
    return changed;
}
