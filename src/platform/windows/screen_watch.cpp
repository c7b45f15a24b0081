#include "screen_watch.hpp"

#include <windows.h>

#include "display_events.hpp"

// Which monitor Windows puts the window on costs next to nothing to ask every frame; the
// monitor itself is described again only when that one differs or the displays changed.
struct ScreenWatch::State {
    HWND watched = nullptr;
    HMONITOR monitor = nullptr;
    Monitor current;
};

ScreenWatch::ScreenWatch() : state(std::make_unique<State>()) {}

ScreenWatch::~ScreenWatch() = default;

bool ScreenWatch::changed(const sf::Window& window) {
    const HWND handle = window.getSystemHandle();
    const HMONITOR monitor = MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST);
    const bool displaysChanged = DisplayEvents::displaysChanged(window);
    if (handle != state->watched) {
        state->watched = handle;
        state->monitor = monitor;
        state->current = Monitors::of(window);
        return false;
    }
    if (monitor == state->monitor && !displaysChanged)
        return false;
    state->monitor = monitor;
    const Monitor now = Monitors::of(window);
    if (!differs(state->current, now))
        return false;
    state->current = now;
    return true;
}
