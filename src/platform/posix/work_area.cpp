#include "work_area.hpp"

#include <chrono>
#include <thread>

#include <SFML/Window/VideoMode.hpp>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// How long a window manager gets to say what frame it would draw; one that takes longer is
// treated as drawing none, and the frame is read again once the window is open.
constexpr std::chrono::milliseconds kFrameAnswerTime{500};

// A property of `count` or more 32-bit values of `type`, read into `values`.
bool longs(Display* display, Window window, const char* name, Atom type, long* values,
           unsigned long count) {
    const Atom property = XInternAtom(display, name, True);
    if (property == 0)
        return false;
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, property, 0, 1024, False, type,
                                         &actualType, &format, &items, &after, &data) == Success &&
                      actualType == type && format == 32 && items >= count;
    if (read) {
        const long* items32 = reinterpret_cast<const long*>(data); // Xlib hands them as longs
        for (unsigned long i = 0; i < count; ++i)
            values[i] = items32[i];
    }
    if (data != nullptr)
        XFree(data);
    return read;
}

bool cardinals(Display* display, Window window, const char* name, long* values,
               unsigned long count) {
    return longs(display, window, name, XA_CARDINAL, values, count);
}

// The part of the screen a window manager that keeps panels leaves to windows, for the current
// virtual desktop; the whole screen where none says.
sf::IntRect workAreaOf(Display* display) {
    const sf::VideoMode screen = sf::VideoMode::getDesktopMode();
    sf::IntRect area{0, 0, static_cast<int>(screen.width), static_cast<int>(screen.height)};
    const Window root = DefaultRootWindow(display);
    long desktop = 0;
    cardinals(display, root, "_NET_CURRENT_DESKTOP", &desktop, 1);
    long areas[4 * 32];
    const unsigned long wanted = 4 * (static_cast<unsigned long>(desktop) + 1);
    if (desktop >= 0 && desktop < 32 && cardinals(display, root, "_NET_WORKAREA", areas, wanted)) {
        const long* a = &areas[4 * desktop];
        const sf::IntRect published(static_cast<int>(a[0]), static_cast<int>(a[1]),
                                    static_cast<int>(a[2]), static_cast<int>(a[3]));
        sf::IntRect onScreen;
        if (published.intersects(area, onScreen))
            area = onScreen;
    }
    return area;
}

// The frame a window manager draws around `window`, once it has said (the property's order is
// left, right, top, bottom).
bool frameOf(Display* display, Window window, FrameMargins& frame) {
    long extents[4];
    if (!cardinals(display, window, "_NET_FRAME_EXTENTS", extents, 4))
        return false;
    frame = {static_cast<int>(extents[0]), static_cast<int>(extents[2]),
             static_cast<int>(extents[1]), static_cast<int>(extents[3])};
    return true;
}

// True when a running window manager lists `name` among the hints it supports.
bool windowManagerSupports(Display* display, const char* name) {
    const Atom wanted = XInternAtom(display, name, True);
    const Atom property = XInternAtom(display, "_NET_SUPPORTED", True);
    if (wanted == 0 || property == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, XA_ATOM,
                           &type, &format, &items, &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < items && !found; ++i)
            found = static_cast<Atom>(atoms[i]) == wanted;
    }
    if (data != nullptr)
        XFree(data);
    return found;
}

// Asks the window manager, for a stand-in window that is never shown, what frame it would draw
// around a new window: the way its hints let a client learn the frame before mapping a window.
FrameMargins frameForNewWindow(Display* display) {
    FrameMargins frame;
    if (!windowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS"))
        return frame;
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window standIn = XCreateWindow(display, root, 0, 0, 160, 90, 0, CopyFromParent,
                                         InputOutput, CopyFromParent, CWEventMask, &attributes);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = standIn;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);

    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const auto deadline = std::chrono::steady_clock::now() + kFrameAnswerTime;
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        if (XCheckTypedWindowEvent(display, standIn, PropertyNotify, &event))
            answered = event.xproperty.atom == extents;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (answered)
        frameOf(display, standIn, frame);
    XDestroyWindow(display, standIn);
    XSync(display, False);
    return frame;
}

WorkArea screenOnly() {
    const sf::VideoMode screen = sf::VideoMode::getDesktopMode();
    return {{0, 0, static_cast<int>(screen.width), static_cast<int>(screen.height)}, {}};
}

} // namespace

WorkArea WorkArea::of(const sf::Window& window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return screenOnly();
    WorkArea work{workAreaOf(display), {}};
    frameOf(display, window.getSystemHandle(), work.frame);
    XCloseDisplay(display);
    return work;
}

WorkArea WorkArea::forNewWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return screenOnly();
    const WorkArea work{workAreaOf(display), frameForNewWindow(display)};
    XCloseDisplay(display);
    return work;
}
