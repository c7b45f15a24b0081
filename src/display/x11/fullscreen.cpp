#include "display/fullscreen.hpp"

#include <algorithm>
#include <vector>

#include <GL/glx.h>
#include <X11/Xatom.h>

#include "display/x11/x_monitors.hpp"

namespace {

constexpr long kRemove = 0, kAdd = 1; // _NET_WM_STATE's actions
constexpr long kFromApplication = 1;  // the request's source: a program, not a pager

// Asks the window manager to add or remove the fullscreen state (EWMH): it sizes the window to
// the monitor it is on, above panels, and brings it back where it was.
void askFullscreen(Display* display, Window window, long action) {
    const long fullscreen =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    askWindowManager(display, window, "_NET_WM_STATE", {action, fullscreen, 0, kFromApplication});
    XSync(display, False);
}

// With no window manager the window keeps its state itself, so that any program that reads it
// (a later window manager among them) sees it fullscreen.
void markState(Display* display, Window window, bool fullscreen) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const long wanted = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    std::vector<long> states = propertyLongs(display, window, "_NET_WM_STATE", XA_ATOM);
    states.erase(std::remove(states.begin(), states.end(), wanted), states.end());
    if (fullscreen)
        states.push_back(wanted);
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
}

void place(Display* display, Window window, const sf::IntRect& area) {
    XMoveResizeWindow(display, window, area.left, area.top, static_cast<unsigned>(area.width),
                      static_cast<unsigned>(area.height));
    XRaiseWindow(display, window);
    XSync(display, False);
}

} // namespace

// Asked on a connection of its own, so the requests go out at once, whatever SFML has queued.
struct Fullscreen::Saved {
    XDisplay display;
    bool managed = false; // the window manager keeps where the window was
    sf::IntRect windowed; // where it was, when the game keeps it
};

Fullscreen::Fullscreen() : saved(std::make_unique<Saved>()) {}

Fullscreen::~Fullscreen() = default;

void Fullscreen::enter(sf::Window& window) {
    Display* display = saved->display;
    if (display == nullptr)
        return;
    const Window handle = window.getSystemHandle();
    saved->managed =
        windowManagerRuns(display) && windowManagerSupports(display, "_NET_WM_STATE_FULLSCREEN");
    if (saved->managed) {
        askFullscreen(display, handle, kAdd);
        return;
    }
    saved->windowed = areaOnScreen(display, handle);
    markState(display, handle, true);
    place(display, handle, monitorOf(display, handle).area);
}

void Fullscreen::leave(sf::Window& window) {
    Display* display = saved->display;
    if (display == nullptr)
        return;
    const Window handle = window.getSystemHandle();
    if (saved->managed) {
        askFullscreen(display, handle, kRemove);
        return;
    }
    markState(display, handle, false);
    place(display, handle, saved->windowed);
}

// A pointer grab confined to the window, made on SFML's own connection (its OpenGL context's): a
// grab on another connection would take the pointer's events away from SFML. SFML's own grab is
// not used: SFML 2.5.1 (Debian 12's, which the developer build and the .deb link) never lets go
// of it for good, and takes it again at every return of the focus; SFML 2.6 forgets a grab let go,
// and its grab would serve the portable build's 2.6.2.
bool Fullscreen::holdPointer(sf::Window& window, bool hold) {
    if (!window.setActive(true))
        return false;
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr)
        return false;
    const Window handle = window.getSystemHandle();
    if (!hold) {
        XUngrabPointer(display, CurrentTime);
        XFlush(display);
        return true;
    }
    constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    return XGrabPointer(display, handle, True, kPointerEvents, GrabModeAsync, GrabModeAsync, handle,
                        None, CurrentTime) == GrabSuccess;
}
