#pragma once

// The X display and input: private X servers, windows on them, the pointer and buttons. The
// game's own window is driven through GameProcess (processes.hpp), whose members for it are
// defined in display_and_input.cpp.

#include <string>
#include <vector>

#include <sys/types.h>

#include <SFML/Graphics/Rect.hpp>

// A private Xvfb server for one test, so games of different tests never share a screen.
class XServer {
public:
    // `depth` is the screen's colour depth in bits; `extraArgs` go to Xvfb as they are (for
    // example "-extension", "GLX" for a server without OpenGL).
    explicit XServer(unsigned width = 1920, unsigned height = 1080, unsigned depth = 24,
                     const std::vector<std::string>& extraArgs = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Says, as a window manager with a task bar or panels would, which part of the screen
    // windows may take (_NET_WORKAREA).
    void publishWorkArea(const sf::IntRect& area);

    std::string display; // ":N"

private:
    pid_t pid = -1;
};

// Sends an X client message of `type` (an atom's name) about `window`, with up to five longs of
// data, to `to` with the event mask `mask`: the window itself, or the root window for its window
// manager. `display` is an open Display*.
void sendClientMessage(void* display, unsigned long to, unsigned long window, const char* type,
                       const std::vector<long>& data, long mask);

// A window's client area on the screen, and the whole of it: its top-level ancestor as it is now,
// with the frame a window manager may have put around it. `display` is an open Display*.
sf::IntRect windowOnScreen(void* display, unsigned long window);
sf::IntRect frameOnScreen(void* display, unsigned long window);

// An area as a test's message names it: "1248x702 at 59,20".
std::string areaName(const sf::IntRect& r);
// The middle of an area.
sf::Vector2i centreOf(const sf::IntRect& r);

// The edges of `outer` (a screen or a work area) that a window's area crosses (`inner`: its client
// area, or the window with its frame), named one after another; "" when it lies within.
std::string edgesCrossed(const sf::IntRect& inner, const sf::IntRect& outer);

// True when a window whose name starts with `name` shows on `display`.
bool windowShows(const std::string& display, const std::string& name);
