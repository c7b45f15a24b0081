#include "display/window_visibility.hpp"

#include <algorithm>
#include <vector>

#include <X11/Xatom.h>

#include "display/x11/x_display.hpp"

namespace {

// Window managers that keep a minimised window mapped (for live thumbnails) mark it hidden in
// its state instead of unmapping it.
bool markedHidden(Display* display, Window window) {
    const Atom hiddenState = XInternAtom(display, "_NET_WM_STATE_HIDDEN", True);
    if (hiddenState == 0)
        return false;
    const std::vector<long> states = propertyLongs(display, window, "_NET_WM_STATE", XA_ATOM);
    return std::find(states.begin(), states.end(), static_cast<long>(hiddenState)) != states.end();
}

} // namespace

// A connection of its own for as long as the game runs, so the question never waits behind what
// SFML sends; it follows the window's changes through events, so a frame asks the server nothing
// while none came.
struct WindowVisibility::Connection {
    XDisplay display;
};

WindowVisibility::WindowVisibility() : connection(std::make_unique<Connection>()) {}

WindowVisibility::~WindowVisibility() = default;

// A minimised window is unmapped by most window managers (its iconic state), or marked hidden;
// without one, only a client that unmaps it hides it.
WindowVisibility::State WindowVisibility::check(const sf::Window& window) {
    State state;
    Display* display = connection->display;
    if (display == nullptr)
        return state;
    const Window handle = window.getSystemHandle();
    if (handle != watched) {
        // Other clients may watch the same window: these events go to each that asks.
        XSelectInput(display, handle, StructureNotifyMask | PropertyChangeMask | ExposureMask);
        watched = handle;
        known = false;
    }
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.xany.window != handle)
            continue;
        if (event.type == Expose)
            state.exposed = true;
        else if (event.type == MapNotify || event.type == UnmapNotify ||
                 event.type == PropertyNotify)
            known = false;
    }
    if (!known) {
        XWindowAttributes attributes;
        hiddenNow = XGetWindowAttributes(display, handle, &attributes) != 0 &&
                    (attributes.map_state != IsViewable || markedHidden(display, handle));
        known = true;
    }
    state.hidden = hiddenNow;
    return state;
}
