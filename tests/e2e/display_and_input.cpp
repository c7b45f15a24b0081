/*
 * Runs a private Xvfb server and drives the game's window on it through Xlib and XTest.
 * openDisplay has to come first, since the other GameProcess members here use the connection it
 * stores. waitForWindow or waitForWindowAnywhere then settles three handles: `window` is the
 * top-level one, `named` bears the title and `client` is the one drawn in. `origin`, which
 * followWindow reads from the client area, is added to pointer coordinates, so it must be
 * refreshed after the window moves. Requests are followed by XSync, so that the server has handled
 * them before the test goes on.
 */
#include "display_and_input.hpp"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SFML/Graphics/Image.hpp>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include "processes.hpp"
#include "screen_reading.hpp"

namespace {

Display* asDisplay(void* display) { return static_cast<Display*>(display); }

// XFetchName allocates the title, hence the XFree once it is compared. A window without a title
// matches nothing. With `prefixOnly`, "Pebble" matches "Pebblenook"; without it the titles must be
// equal.
bool hasName(Display* display, Window window, const char* name, bool prefixOnly) {
    char* windowName = nullptr;
    if (XFetchName(display, window, &windowName) == 0 || windowName == nullptr)
        return false;
    const bool same = prefixOnly ? std::strncmp(windowName, name, std::strlen(name)) == 0
                                 : std::strcmp(windowName, name) == 0;
    XFree(windowName);
    return same;
}

// The first window below `window` (itself included) that bears `name`.
Window namedWithin(Display* display, Window window, const char* name, bool prefixOnly) {
    if (hasName(display, window, name, prefixOnly))
        return window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // A window can vanish after its parent listed it; the failed query then counts as no match.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    // The search goes depth first and stops at the first match, so the list is still freed below
    // on success.
    for (unsigned i = 0; i < count && found == 0; ++i)
        found = namedWithin(display, children[i], name, prefixOnly);
    if (children != nullptr)
        XFree(children);
    return found;
}

// The shown top-level window that bears `name` or, under a window manager, whose frame holds the
// window that does (then `named` is that one).
Window findViewable(Display* display, const char* name, bool prefixOnly = false,
                    Window* named = nullptr) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        // Unmapped windows are passed over before their titles are read, so a minimised game
        // counts as not shown.
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        const Window bearer = namedWithin(display, children[i], name, prefixOnly);
        if (bearer != 0) {
            // The result is the root's direct child, while `named` may lie deeper, inside a frame.
            // When nothing matches, `*named` keeps its old value.
            found = children[i];
            if (named != nullptr)
                *named = bearer;
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Xlib's default handler ends the whole process on a protocol error. Windows can disappear between
// being listed and being asked about, so errors are dropped here and callers go by return values.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// A window's top-left corner on the screen and its size.
sf::IntRect areaOnScreen(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return {};
    Window child;
    int rootX = 0, rootY = 0;
    // The x and y in the attributes are relative to the parent, which may be a frame. Translating
    // the window's own 0,0 to the root gives its place on the screen.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                          &child);
    return {rootX, rootY, attributes.width, attributes.height};
}

// The part of a top-level window the game draws in. Wine draws a window's frame itself, around a
// child window that holds the client area; SFML on Linux draws in the window itself.
Window clientOf(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // With no viewable child the answer is the window itself, which waitForWindow reads as "not
    // mapped yet" under Wine.
    Window client = window;
    int largest = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // The largest viewable child wins: one of 640x480 (307200 pixels) beats one of 640x20
            // (12800). On a tie the earlier one stays.
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable &&
                attributes.width * attributes.height > largest) {
                largest = attributes.width * attributes.height;
                client = children[i];
            }
        }
    }
    if (children != nullptr)
        XFree(children);
    return client;
}

} // namespace

sf::IntRect windowOnScreen(void* display, unsigned long window) {
    return areaOnScreen(asDisplay(display), window);
}

sf::IntRect frameOnScreen(void* display, unsigned long window) {
    Display* d = asDisplay(display);
    Window top = window, root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Climbs until the parent is the root: from a client inside a frame it stops at the frame.
    // Each query allocates a new list of children, which is freed before the next step.
    while (XQueryTree(d, top, &root, &parent, &children, &count) != 0) {
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    return areaOnScreen(d, top);
}

XServer::XServer(unsigned width, unsigned height, unsigned depth,
                 const std::vector<std::string>& extraArgs) {
    int fds[2];
    // Close-on-exec keeps these ends out of other programs the tests start. A stray copy of the
    // write end would stop the read below from seeing the end of the pipe.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    Launch how;
    // With -displayfd the server picks a free display number itself and writes it to the pipe when
    // it is ready, so servers running side by side don't clash. With -noreset it keeps its state
    // after the last client leaves, which publishWorkArea needs because it disconnects before a
    // game may have connected.
    how.command = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                   "-screen",   "0",          screen,
                   "-nolisten", "tcp",        "-noreset"};
    how.command.insert(how.command.end(), extraArgs.begin(), extraArgs.end());
    how.keep = fds[1];
    pid = launch(how);
    // Our copy of the write end must be closed before reading; otherwise a server that dies early
    // would leave the read waiting forever.
    close(fds[1]);
    std::string number;
    char c;
    // Reads up to the newline: "99\n" becomes display ":99". No digits at all means that the
    // server ended without starting.
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        if (pid > 0) {
            // The destructor doesn't run for an object whose constructor throws, so the child is
            // ended and reaped here.
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        throw std::runtime_error("Xvfb did not start");
    }
    display = ":" + number;
}

XServer::~XServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

void XServer::publishWorkArea(const sf::IntRect& area) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr)
        throw std::runtime_error("cannot open " + display);
    // Xlib takes properties of format 32 as an array of long, even where a long has 64 bits.
    const long values[4] = {area.left, area.top, area.width, area.height};
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(values), 4);
    XSync(d, False);
    XCloseDisplay(d);
}

std::string areaName(const sf::IntRect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " +
           std::to_string(r.left) + "," + std::to_string(r.top);
}

// Halves are cut to whole pixels: 1248x702 at 59,20 has its centre at 683,371.
sf::Vector2i centreOf(const sf::IntRect& r) { return {r.left + r.width / 2, r.top + r.height / 2}; }

std::string edgesCrossed(const sf::IntRect& inner, const sf::IntRect& outer) {
    std::string crossed;
    // Touching an edge doesn't count as crossing it. On a 1920-wide screen at 0, an area 1248 wide
    // may start at 672 but not at 673. Several crossings are joined into one text.
    if (inner.left < outer.left)
        crossed += "starts left of it; ";
    if (inner.top < outer.top)
        crossed += "starts above it; ";
    if (inner.left + inner.width > outer.left + outer.width)
        crossed += "reaches past its right edge; ";
    if (inner.top + inner.height > outer.top + outer.height)
        crossed += "reaches below it; ";
    return crossed;
}

// Uses a connection of its own for each call, so it needs no GameProcess. A display that can't be
// opened counts as showing nothing.
bool windowShows(const std::string& display, const std::string& name) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr)
        return false;
    const bool shows = findViewable(d, name.c_str(), true) != 0;
    XCloseDisplay(d);
    return shows;
}

void GameProcess::openDisplay(const std::string& name) {
    // A failed open leaves a null display, which waitForWindow and waitForWindowAnywhere turn into
    // false. The error handler applies to the whole process, not just to this connection.
    display = XOpenDisplay(name.c_str());
    XSetErrorHandler(ignoreXErrors);
}

void GameProcess::closeDisplay() {
    // Nothing that uses `display` may run after this.
    if (display != nullptr)
        XCloseDisplay(asDisplay(display));
}

bool GameProcess::findWindow(double timeoutSeconds) {
    Display* x = asDisplay(display);
    if (waitUntil(
            [&] {
                // Asking running() too ends the wait as soon as the game dies, instead of sitting
                // out the timeout.
                window = findViewable(x, "Pebblenook", false, &named);
                return window != 0 || !running();
            },
            timeoutSeconds) &&
        window != 0)
        return true;
    if (!running())
        std::fprintf(stderr, "the game ended with %d before its window showed, saying:\n%s\n",
                     exitCode, errors().c_str());
    return false;
}

// The timeout applies to each stage separately: finding the window, Wine's client child and the
// first frame. With 10 seconds, a slow start under Wine can take about 30.
bool GameProcess::waitForWindow(double timeoutSeconds, bool moveToCorner) {
    if (display == nullptr)
        return false;
    if (!findWindow(timeoutSeconds))
        return false;
    Display* x = asDisplay(display);
    // Wine maps the child that holds the client area a moment after its window.
    const bool wine = prefix != nullptr;
    // clientOf gives back `named` until a child is viewable, so a different answer means that the
    // client area is there.
    if (wine && !waitUntil([&] { return (client = clientOf(x, named)) != named; }, timeoutSeconds))
        return false;
    if (!wine)
        client = named;
    // The first frame is drawn once something other than black shows; by then the game has
    // placed its window, and a move made now stays.
    const bool drawn = waitUntil(
        [&] {
            const sf::Image shot = screenshot();
            return regionStats(shot, {0, 0, 1920, 1080}).meanLuma > 1.0;
        },
        timeoutSeconds);
    if (moveToCorner && !wine) {
        // Without a window manager nothing moves the window after this: bring it to the screen's
        // corner, where the tests that ask for it read the screen.
        XMoveWindow(x, window, 0, 0);
        XSync(x, False);
        // The move is a request whose effect is polled for, so that followWindow doesn't read the
        // old position.
        waitUntil(
            [&] {
                const sf::IntRect area = windowArea();
                return area.left == 0 && area.top == 0;
            },
            5.0);
    }
    // Under Wine the window stays where it is, but `origin` still has to match it for clicks to
    // land.
    if (moveToCorner)
        followWindow();
    return drawn;
}

// For the native game only: a set `prefix` means Wine, and the answer is false at once. The window
// isn't moved; `origin` follows it wherever it opened.
bool GameProcess::waitForWindowAnywhere(double timeoutSeconds) {
    if (display == nullptr || prefix != nullptr)
        return false;
    if (!findWindow(timeoutSeconds))
        return false;
    client = named;
    // Until the game has placed it the window may lie partly off the screen, where no picture of
    // it can be taken.
    return waitUntil(
        [&] {
            // Has to precede the screenshot, which is taken relative to `origin`. Refreshed at
            // each poll, the area from 0,0 lands on the window even while the game is still moving
            // it.
            followWindow();
            const sf::IntRect area = windowArea();
            const sf::IntRect whole{0, 0, area.width, area.height};
            return regionStats(screenshot(whole), whole).meanLuma > 1.0;
        },
        timeoutSeconds);
}

sf::IntRect GameProcess::windowArea() { return areaOnScreen(asDisplay(display), client); }

// A window manager may frame the window after it shows.
sf::IntRect GameProcess::frameArea() { return frameOnScreen(display, named); }

void GameProcess::followWindow() {
    const sf::IntRect area = windowArea();
    origin = {area.left, area.top};
}

void GameProcess::takeFocus() {
    Display* d = asDisplay(display);
    // The focus goes to the titled window rather than to a frame around it. The X server refuses
    // focus for a window that isn't viewable, and ignoreXErrors swallows that refusal.
    XSetInputFocus(d, named, RevertToParent, CurrentTime);
    XSync(d, False);
}

void GameProcess::clickWithFocus(int x, int y, unsigned button) {
    moveMouse(x, y);
    sleepSeconds(0.05);
    Display* d = asDisplay(display);
    // The focus change and the press are sent with no XSync or pause between them, so the press
    // follows directly on the focus. The pause before them gives the game time to see the pointer
    // arrive.
    XSetInputFocus(d, named, RevertToParent, CurrentTime);
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XSync(d, False);
    sleepSeconds(0.05);
    releaseButton(button);
}

void GameProcess::moveMouse(int x, int y) {
    Display* d = asDisplay(display);
    // Screen -1 stands for the one the pointer is on. With `origin` at 59,20, a move to 100,50
    // goes to 159,70 on the screen.
    XTestFakeMotionEvent(d, -1, origin.x + x, origin.y + y, CurrentTime);
    XSync(d, False);
}

// The button stays down until releaseButton, so a caller can move the pointer in between.
void GameProcess::pressButton(unsigned button) {
    Display* d = asDisplay(display);
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XSync(d, False);
}

void GameProcess::releaseButton(unsigned button) {
    Display* d = asDisplay(display);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    XSync(d, False);
}

// Takes an X keysym name such as "Escape". Alt goes down before the key and comes up after it, so
// the game sees the key with Alt held throughout.
void GameProcess::pressKey(const char* keysym, bool alt) {
    Display* d = asDisplay(display);
    // Both an unknown name and a keysym that no key produces come out as keycode 0, which is
    // refused before anything is pressed.
    const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(keysym));
    const KeyCode altKey = XKeysymToKeycode(d, XK_Alt_L);
    if (key == 0 || (alt && altKey == 0))
        throw std::runtime_error(std::string("the X server has no key for ") + keysym);
    if (alt)
        XTestFakeKeyEvent(d, altKey, True, CurrentTime);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XSync(d, False);
    sleepSeconds(0.05); // a key held as briefly as a finger holds it
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    if (alt)
        XTestFakeKeyEvent(d, altKey, False, CurrentTime);
    XSync(d, False);
}

// Gives root coordinates, without subtracting `origin`, unlike what moveMouse takes.
sf::Vector2i GameProcess::pointerOnScreen() {
    Display* d = asDisplay(display);
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned buttons = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &windowX, &windowY, &buttons);
    return {x, y};
}

void GameProcess::click(int x, int y, unsigned button) {
    moveMouse(x, y);
    sleepSeconds(0.05);
    pressButton(button);
    sleepSeconds(0.05);
    releaseButton(button);
}

bool GameProcess::cursorShows() {
    Display* d = asDisplay(display);
    XFixesCursorImage* cursor = XFixesGetCursorImage(d);
    if (cursor == nullptr)
        throw std::runtime_error("XFixes gave no image of the cursor: whether it shows is unknown");
    bool shows = false;
    // Each pixel is ARGB in an unsigned long; a hidden cursor is all alpha 0.
    for (int i = 0; i < cursor->width * cursor->height && !shows; ++i)
        shows = ((cursor->pixels[i] >> 24) & 0xff) != 0;
    XFree(cursor);
    return shows;
}

void GameProcess::resizeWindow(unsigned width, unsigned height) {
    Display* d = asDisplay(display);
    XResizeWindow(d, named, width, height);
    XSync(d, False);
    // The new size is polled for up to 5 seconds. The outcome isn't reported, so a caller that
    // depends on the size has to check it.
    waitUntil(
        [&] {
            XWindowAttributes attributes;
            XGetWindowAttributes(d, named, &attributes);
            return attributes.width == static_cast<int>(width) &&
                   attributes.height == static_cast<int>(height);
        },
        5.0);
}

void GameProcess::minimise() {
    Display* d = asDisplay(display);
    XIconifyWindow(d, named, DefaultScreen(d));
    // Without a window manager nobody acts on the iconify request: unmap as one would.
    XUnmapWindow(d, named);
    XSync(d, False);
}

void GameProcess::restore() {
    Display* d = asDisplay(display);
    // Mapping undoes the unmap in minimise, and raising puts the window above its siblings.
    XMapRaised(d, named);
    XSync(d, False);
}

void sendClientMessage(void* display, unsigned long to, unsigned long window, const char* type,
                       const std::vector<long>& data, long mask) {
    Display* d = asDisplay(display);
    // Zeroed first, so longs that the caller doesn't supply are sent as 0.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, type, False);
    event.xclient.format = 32;
    // A client message of format 32 has room for five longs; further ones are ignored.
    for (std::size_t i = 0; i < data.size() && i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(d, to, False, mask, &event);
    XSync(d, False);
}

// Asks the game to close as a window's close button would, so it can shut down by its own path and
// give its own exit code.
void GameProcess::requestClose() {
    const long deleteWindow =
        static_cast<long>(XInternAtom(asDisplay(display), "WM_DELETE_WINDOW", False));
    sendClientMessage(display, named, named, "WM_PROTOCOLS", {deleteWindow, CurrentTime},
                      NoEventMask);
}

bool GameProcess::waitWindowClosed(double timeoutSeconds) {
    Display* x = asDisplay(display);
    // Closed means that no viewable window bears the title, so a minimised one also ends the wait.
    return waitUntil([&] { return findViewable(x, "Pebblenook") == 0; }, timeoutSeconds);
}
