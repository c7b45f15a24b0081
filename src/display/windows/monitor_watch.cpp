#include "display/monitor_watch.hpp"

#include <windows.h>

#include "display/display_events.hpp"

// Which monitor Windows puts the window on costs next to nothing to ask every frame; the
// monitor itself is described again only when that one differs or the displays changed.
struct MonitorWatch::State {
    HWND watched = nullptr;
    HMONITOR monitor = nullptr;
    Monitor current;
};

MonitorWatch::MonitorWatch() : state(std::make_unique<State>()) {}

MonitorWatch::~MonitorWatch() = default;

std::optional<Monitor> MonitorWatch::changed(const sf::Window& window) {
    const HWND handle = window.getSystemHandle();
    const HMONITOR monitor = MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST);
    const bool displaysChanged = DisplayEvents::displaysChanged(window);
    if (handle != state->watched) {
        state->watched = handle;
        state->monitor = monitor;
        state->current = Monitors::of(window);
        return state->current;
    }
    if (monitor == state->monitor && !displaysChanged)
        return std::nullopt;
    state->monitor = monitor;
    const Monitor now = Monitors::of(window);
    if (!differs(state->current, now))
        return std::nullopt;
    state->current = now;
    return now;
}
