#include "window_visibility.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Window managers that keep a minimised window mapped (for live thumbnails) mark it hidden in
// its state instead of unmapping it.
bool markedHidden(Display* display, Window window) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", True);
    const Atom hiddenState = XInternAtom(display, "_NET_WM_STATE_HIDDEN", True);
    if (state == 0 || hiddenState == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool hidden = false;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &items,
                           &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < items && !hidden; ++i)
            hidden = atoms[i] == hiddenState;
    }
    if (data != nullptr)
        XFree(data);
    return hidden;
}

} // namespace

// A connection of its own, so the question never waits behind what SFML sends; it follows the
// window's changes through events, so a frame asks the server nothing while none came.
WindowVisibility::WindowVisibility() : connection(XOpenDisplay(nullptr)) {}

WindowVisibility::~WindowVisibility() {
    if (connection != nullptr)
        XCloseDisplay(static_cast<Display*>(connection));
}

// A minimised window is unmapped by most window managers (its iconic state), or marked hidden;
// without one, only a client that unmaps it hides it.
WindowVisibility::State WindowVisibility::check(const sf::Window& window) {
    State state;
    auto* display = static_cast<Display*>(connection);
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
