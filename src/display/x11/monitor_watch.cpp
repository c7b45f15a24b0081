#include "display/monitor_watch.hpp"

#include <vector>

#include <X11/extensions/Xrandr.h>

#include "display/x11/x_monitors.hpp"

// A connection of its own, which hears of the window's moves (StructureNotify on the window) and
// of every change of monitors (RandR's notifications on the root) as events, so a frame with none
// asks the server nothing. The monitors are read again only when RandR says they changed.
struct MonitorWatch::State {
    XDisplay display;
    int randrEvents = 0; // the first of RandR's event codes; none where it is missing
    bool randr = false;
    Window watched = 0;
    std::vector<Monitor> monitors;
    Monitor current;
};

MonitorWatch::MonitorWatch() : state(std::make_unique<State>()) {
    int errors = 0;
    state->randr =
        state->display && XRRQueryExtension(state->display, &state->randrEvents, &errors) != 0;
}

MonitorWatch::~MonitorWatch() = default;

std::optional<Monitor> MonitorWatch::changed(const sf::Window& window) {
    Display* display = state->display;
    const Window handle = window.getSystemHandle();
    if (display == nullptr) {
        // Without a connection nothing is heard of: the first question tells what the system
        // says of the window's monitor, and none after it does.
        if (state->watched == handle)
            return std::nullopt;
        state->watched = handle;
        return Monitors::of(window);
    }
    if (handle != state->watched) {
        XSelectInput(display, handle, StructureNotifyMask);
        if (state->randr)
            XRRSelectInput(display, state->display.root(),
                           RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask |
                               RROutputChangeNotifyMask);
        state->watched = handle;
        state->monitors = monitorsOn(display);
        state->current = monitorOf(display, state->monitors, handle);
        return state->current;
    }
    bool moved = false, monitorsChanged = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ConfigureNotify && event.xconfigure.window == handle)
            moved = true;
        else if (state->randr && (event.type == state->randrEvents + RRScreenChangeNotify ||
                                  event.type == state->randrEvents + RRNotify)) {
            XRRUpdateConfiguration(&event); // the screen's size as Xlib keeps it
            monitorsChanged = true;
        }
    }
    if (!moved && !monitorsChanged)
        return std::nullopt;
    if (monitorsChanged)
        state->monitors = monitorsOn(display);
    const Monitor now = monitorOf(display, state->monitors, handle);
    if (!differs(state->current, now))
        return std::nullopt;
    state->current = now;
    return now;
}
