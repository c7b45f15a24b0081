#include "display/work_area.hpp"

#include <chrono>
#include <thread>
#include <vector>

#include <X11/Xatom.h>

#include "display/x11/x_display.hpp"

namespace {

// How long a window manager gets to say what frame it would draw; one that takes longer is
// treated as drawing none, and the frame is read again once the window is open.
constexpr std::chrono::milliseconds kFrameAnswerTime{500};

// The frame a window manager draws around `window`, once it has said (the property's order is
// left, right, top, bottom).
bool readFrame(Display* display, Window window, FrameMargins& frame) {
    const std::vector<long> extents =
        propertyLongs(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() < 4)
        return false;
    frame = {static_cast<int>(extents[0]), static_cast<int>(extents[2]),
             static_cast<int>(extents[1]), static_cast<int>(extents[3])};
    return true;
}

} // namespace

FrameMargins WorkArea::frameOf(const sf::Window& window) {
    FrameMargins frame;
    const XDisplay display;
    if (display)
        readFrame(display, window.getSystemHandle(), frame);
    return frame;
}

// Asks the window manager, for a stand-in window that is never shown, what frame it would draw
// around a new window: the way its hints let a client learn the frame before mapping a window.
FrameMargins WorkArea::frameForNewWindow() {
    FrameMargins frame;
    const XDisplay display;
    if (!display || !windowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS"))
        return frame;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window standIn = XCreateWindow(display, display.root(), 0, 0, 160, 90, 0, CopyFromParent,
                                         InputOutput, CopyFromParent, CWEventMask, &attributes);
    askWindowManager(display, standIn, "_NET_REQUEST_FRAME_EXTENTS");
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
        readFrame(display, standIn, frame);
    XDestroyWindow(display, standIn);
    XSync(display, False);
    return frame;
}
