#include "work_area.hpp"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <SFML/Window/VideoMode.hpp>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// How long a window manager gets to say what frame it would draw; one that takes longer is
// treated as drawing none, and the frame is read again once the window is open.
constexpr std::chrono::milliseconds kFrameAnswerTime{500};

// A property's 32-bit values of `type` (Xlib hands them as longs); none where it is missing or
// of another type.
std::vector<long> longs(Display* display, Window window, const char* name, Atom type) {
    std::vector<long> values;
    const Atom property = XInternAtom(display, name, True);
    if (property == 0)
        return values;
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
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

sf::IntRect wholeScreen() {
    const sf::VideoMode screen = sf::VideoMode::getDesktopMode();
    return {0, 0, static_cast<int>(screen.width), static_cast<int>(screen.height)};
}

// The part of the screen a window manager that keeps panels leaves to windows, for the current
// virtual desktop (of the first 32); the whole screen where none says.
sf::IntRect workAreaOf(Display* display) {
    constexpr long kDesktopsRead = 32;
    sf::IntRect area = wholeScreen();
    const Window root = DefaultRootWindow(display);
    const std::vector<long> current = longs(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    const long desktop = current.empty() ? 0 : current.front();
    const std::vector<long> areas = longs(display, root, "_NET_WORKAREA", XA_CARDINAL);
    if (desktop >= 0 && desktop < kDesktopsRead &&
        areas.size() >= 4 * (static_cast<std::size_t>(desktop) + 1)) {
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
    const std::vector<long> extents = longs(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() < 4)
        return false;
    frame = {static_cast<int>(extents[0]), static_cast<int>(extents[2]),
             static_cast<int>(extents[1]), static_cast<int>(extents[3])};
    return true;
}

// True when a running window manager lists `name` among the hints it supports.
bool windowManagerSupports(Display* display, const char* name) {
    const Atom wanted = XInternAtom(display, name, True);
    if (wanted == 0)
        return false;
    const std::vector<long> supported =
        longs(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM);
    return std::find(supported.begin(), supported.end(), static_cast<long>(wanted)) !=
           supported.end();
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

} // namespace

WorkArea WorkArea::of(const sf::Window& window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {wholeScreen(), {}};
    WorkArea work{workAreaOf(display), {}};
    frameOf(display, window.getSystemHandle(), work.frame);
    XCloseDisplay(display);
    return work;
}

WorkArea WorkArea::forNewWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {wholeScreen(), {}};
    const WorkArea work{workAreaOf(display), frameForNewWindow(display)};
    XCloseDisplay(display);
    return work;
}
