#include "display/opening_place.hpp"

#include <chrono>
#include <thread>
#include <utility>

#include <poll.h>

#include "display/x11/x_display.hpp"

namespace {

// The window is made within moments of the call; a watch that sees none by then gives up.
constexpr std::chrono::seconds kWatchTime{10};
constexpr int kLookMilliseconds = 50;

// True when a window at `area` (on the root) covers none of the screen.
bool offScreen(Display* display, const XWindowAttributes& area) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    return area.x >= width || area.y >= height || area.x + area.width <= 0 ||
           area.y + area.height <= 0;
}

// Follows the windows mapped on the root until the first one, which is the game's, and moves it
// onto the screen when it lies off it.
void watch(XDisplay display, sf::Vector2i position) {
    const auto end = std::chrono::steady_clock::now() + kWatchTime;
    pollfd connection{ConnectionNumber(static_cast<Display*>(display)), POLLIN, 0};
    while (std::chrono::steady_clock::now() < end) {
        if (XPending(display) == 0) {
            poll(&connection, 1, kLookMilliseconds);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || event.xmap.override_redirect)
            continue;
        XWindowAttributes area;
        if (XGetWindowAttributes(display, event.xmap.window, &area) != 0 &&
            offScreen(display, area)) {
            XMoveWindow(display, event.xmap.window, position.x, position.y);
            XSync(display, False);
        }
        return;
    }
}

} // namespace

void OpeningPlace::expect(const sf::Vector2i& position) {
    XDisplay display;
    if (!display || windowManagerRuns(display))
        return;
    // Selected before the window is made, so its mapping cannot come before the watch.
    XSelectInput(display, display.root(), SubstructureNotifyMask);
    XSync(display, False);
    std::thread(watch, std::move(display), position).detach();
}
