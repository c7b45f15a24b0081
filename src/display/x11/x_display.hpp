#pragma once

// Include after SFML's headers: Xlib defines macros (None, Status) that clash with SFML names.
#include <initializer_list>
#include <vector>

#include <X11/Xlib.h>

// A connection of its own to the X server the game plays on, closed with its owner. Each X room
// that asks the server something opens one, so it never waits behind what SFML sends.
class XDisplay {
public:
    XDisplay(); // DISPLAY's server; empty where it cannot be opened
    ~XDisplay();
    XDisplay(XDisplay&& other) noexcept;
    XDisplay& operator=(XDisplay&& other) noexcept;
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    explicit operator bool() const { return display != nullptr; }
    operator Display*() const { return display; }
    // Xlib's macros take a Display* by a cast, which no conversion reaches: these stand in.
    Window root() const { return DefaultRootWindow(display); }
    int screen() const { return DefaultScreen(display); }

private:
    Display* display = nullptr;
};

// A property's 32-bit values of `type` (Xlib hands them as longs); none where it is missing or
// of another type.
std::vector<long> propertyLongs(Display* display, Window window, const char* name, Atom type);

// Sends the window manager a request of `type` (an atom's name) about `window`, with up to five
// longs of data, as the desktop hints (EWMH) ask: a client message to the root window. Flush or
// sync the connection after it.
void askWindowManager(Display* display, Window window, const char* type,
                      std::initializer_list<long> data = {});

// True when a running window manager lists `name` among the hints it supports.
bool windowManagerSupports(Display* display, const char* name);

// True when a window manager that follows the desktop hints (EWMH) manages the screen.
bool windowManagerRuns(Display* display);
