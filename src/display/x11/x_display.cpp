/*
 * Owns connections to the X server and carries the desktop hints that pass between clients and the
 * window manager. propertyLongs does the reading, and both window manager tests rest on it;
 * askWindowManager does the sending, as a message to the root window. The free functions take a
 * display already opened and do not check it for null.
 */
#include "display/x11/x_display.hpp"

#include <algorithm>
#include <utility>

#include <X11/Xatom.h>

XDisplay::XDisplay() : display(XOpenDisplay(nullptr)) {}

XDisplay::~XDisplay() {
    if (display != nullptr)
        XCloseDisplay(display);
}

// The source is left null, so its destructor closes nothing and the connection keeps one owner.
XDisplay::XDisplay(XDisplay&& other) noexcept : display(std::exchange(other.display, nullptr)) {}

XDisplay& XDisplay::operator=(XDisplay&& other) noexcept {
    std::swap(display, other.display);
    return *this;
}

void askWindowManager(Display* display, Window window, const char* type,
                      std::initializer_list<long> data) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, type, False);
    request.xclient.format = 32;
    // The event has room for five longs: more are dropped, and missing ones stay 0 from the
    // initialisation above.
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 5), request.xclient.data.l);
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

std::vector<long> propertyLongs(Display* display, Window window, const char* name, Atom type) {
    std::vector<long> values;
    // True creates no atom: a name the server has never heard of cannot be a property of the
    // window.
    const Atom property = XInternAtom(display, name, True);
    if (property == 0)
        return values;
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 4096 values; on another type Xlib reports success but hands over none, hence
    // the type test.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                           &items, &after, &data) == Success &&
        actualType == type && format == 32) {
        const long* read = reinterpret_cast<const long*>(data);
        values.assign(read, read + items);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

bool windowManagerSupports(Display* display, const char* name) {
    const Atom wanted = XInternAtom(display, name, True);
    if (wanted == 0)
        return false;
    const std::vector<long> supported =
        propertyLongs(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM);
    return std::find(supported.begin(), supported.end(), static_cast<long>(wanted)) !=
           supported.end();
}

// The window manager's check window names itself; one that has gone leaves the root's property
// behind, naming a window that no longer exists (asked through the root's children, as a property
// of a missing window would be an X error).
bool windowManagerRuns(Display* display) {
    const Window root = DefaultRootWindow(display);
    const std::vector<long> check =
        propertyLongs(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty())
        return false;
    Window rootFound = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(display, root, &rootFound, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = children[i] == static_cast<Window>(check.front());
        if (children != nullptr)
            XFree(children);
    }
    // The window found has to carry the same property naming itself, since an id left behind may
    // by now belong to another window.
    return found &&
           propertyLongs(display, check.front(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
}
