#include "desktop.hpp"

#include <csignal>
#include <stdexcept>
#include <vector>

#include <sys/wait.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "harness.hpp"

namespace {

Display* asDisplay(void* d) { return static_cast<Display*>(d); }

// The first `length` 32-bit values of a property of `type` on the root window; none where it is
// missing or of another type.
std::vector<long> rootLongs(Display* display, const char* name, Atom type, long length) {
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False),
                           0, length, False, type, &actualType, &format, &items, &after,
                           &data) == Success &&
        actualType == type && format == 32) {
        const long* read = reinterpret_cast<const long*>(data);
        values.assign(read, read + items);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

// The four values of a CARDINAL property on the root window, or an empty rectangle.
sf::IntRect rootRectangle(Display* display, const char* name) {
    const std::vector<long> values = rootLongs(display, name, XA_CARDINAL, 4);
    if (values.size() != 4)
        return {};
    return {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
            static_cast<int>(values[3])};
}

bool windowManagerRuns(Display* display) {
    return rootLongs(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).size() == 1;
}

// A dock along the bottom edge of `monitor` whose strut reserves `rows` of its width
// (_NET_WM_STRUT_PARTIAL: left, right, top, bottom, then the start and end of each edge's strip).
// A strut counts from the screen's edge, so a monitor that ends above the screen's bottom
// reserves the rows below it too.
Window mapPanel(Display* display, int rows, const sf::IntRect& monitor) {
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const int top = monitor.top + monitor.height - rows;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    const Window panel =
        XCreateWindow(display, DefaultRootWindow(display), monitor.left, top, monitor.width, rows,
                      0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &attributes);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
    const long strut[12] = {0,
                            0,
                            0,
                            screenHeight - top,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            monitor.left,
                            monitor.left + monitor.width - 1};
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(strut),
                    12);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
    // Its place is its own: a window manager would otherwise place it as any new window.
    XSizeHints* place = XAllocSizeHints();
    place->flags = USPosition | USSize;
    place->x = monitor.left;
    place->y = top;
    place->width = monitor.width;
    place->height = rows;
    XSetWMNormalHints(display, panel, place);
    XFree(place);
    XMapWindow(display, panel);
    XSync(display, False);
    return panel;
}

} // namespace

Desktop::Desktop(const std::string& display, int panelRows, const sf::IntRect& panelMonitor) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr)
        throw std::runtime_error("cannot open " + display);
    connection = d;
    windowManager = startProgram({"openbox", "--sm-disable"}, {"DISPLAY=" + display});
    if (!waitUntil([&] { return windowManagerRuns(d); }, 20.0))
        throw std::runtime_error("openbox did not start managing " + display);
    const sf::IntRect screen{0, 0, DisplayWidth(d, DefaultScreen(d)),
                             DisplayHeight(d, DefaultScreen(d))};
    const sf::IntRect monitor = panelMonitor.width > 0 ? panelMonitor : screen;
    panel = mapPanel(d, panelRows, monitor);
    // The work area's bottom is the panel's top.
    const int panelTop = monitor.top + monitor.height - panelRows;
    const auto panelKept = [&] { return workArea().height == panelTop; };
    // openbox says it runs a moment before it takes new windows in: a panel mapped in that moment
    // stays unmanaged, and is mapped again.
    if (!waitUntil(panelKept, 2.0)) {
        XUnmapWindow(d, panel);
        XSync(d, False);
        XMapWindow(d, panel);
        XSync(d, False);
    }
    if (!waitUntil(panelKept, 10.0))
        throw std::runtime_error("openbox did not leave the panel's " + std::to_string(panelRows) +
                                 " rows out of the work area: it is " +
                                 std::to_string(workArea().width) + "x" +
                                 std::to_string(workArea().height));
}

Desktop::~Desktop() {
    if (connection != nullptr)
        XCloseDisplay(asDisplay(connection));
    if (windowManager > 0) {
        kill(windowManager, SIGTERM);
        waitpid(windowManager, nullptr, 0);
    }
}

sf::IntRect Desktop::workArea() const {
    Display* d = asDisplay(connection);
    XSync(d, False);
    return rootRectangle(d, "_NET_WORKAREA");
}

void Desktop::maximise(unsigned long window) const {
    Display* d = asDisplay(connection);
    const auto atom = [d](const char* name) {
        return static_cast<long>(XInternAtom(d, name, False));
    };
    // Add (1) both maximised states, asked for by the player (1).
    sendClientMessage(
        connection, DefaultRootWindow(d), window, "_NET_WM_STATE",
        {1, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1},
        SubstructureRedirectMask | SubstructureNotifyMask);
}

OtherWindow::OtherWindow(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr)
        throw std::runtime_error("cannot open " + display);
    connection = d;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True; // placed where asked, even under a window manager
    attributes.event_mask = VisibilityChangeMask;
    window = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 40, 40, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(d, window);
    XSync(d, False);
    if (!waitUntil(
            [&] {
                XWindowAttributes state;
                return XGetWindowAttributes(d, window, &state) && state.map_state == IsViewable;
            },
            10.0))
        throw std::runtime_error("the other window did not show");
}

OtherWindow::~OtherWindow() {
    Display* d = asDisplay(connection);
    XDestroyWindow(d, window);
    XCloseDisplay(d);
}

void OtherWindow::takeFocus() {
    Display* d = asDisplay(connection);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
}
