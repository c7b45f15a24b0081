#pragma once

// A real X server with several monitors of real refresh rates, as a player's desktop has them:
// Xorg with its dummy video driver, each monitor one of its outputs, laid out with RandR.

#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

#include <SFML/Graphics/Rect.hpp>

#include "files.hpp"

// A monitor's mode: its size and the timings that make its rate (xrandr --newmode's).
struct MonitorMode {
    const char* name; // as xrandr knows it, and in test names
    int width, height;
    double hz;            // what its timings come to
    const char* modeline; // clock in MHz, then the horizontal and the vertical timings
};

// A 1366 x 768 laptop panel at 60 Hz, and a 1920 x 1080 screen at 144 Hz.
extern const MonitorMode kLaptop60;
extern const MonitorMode kExternal144;

// A monitor on the desktop.
struct PlacedMonitor {
    MonitorMode mode;
    sf::Vector2i position; // its top-left corner, desktop pixels
    bool primary = false;  // as the display settings mark it

    sf::IntRect area() const { return {position.x, position.y, mode.width, mode.height}; }
};
using MonitorLayout = std::vector<PlacedMonitor>;

// The monitor `layout` marks primary, else the one at the origin (as the game takes it).
const PlacedMonitor& primaryOf(const MonitorLayout& layout);

// Xorg on a display of its own, its monitors laid out as asked. It runs as root and takes about
// two seconds to start; servers of different tests run side by side.
class XorgServer {
public:
    // Throws when the server does not come up or refuses the layout.
    explicit XorgServer(const MonitorLayout& layout);
    ~XorgServer();
    XorgServer(const XorgServer&) = delete;
    XorgServer& operator=(const XorgServer&) = delete;

    // Lays the monitors out again, as the display settings do: moved, another mode, another
    // primary, one switched off (left out).
    void arrange(const MonitorLayout& layout);
    // Keeps the whole desktop as it shows as build/screenshots/<name>, a picture of a layout.
    void saveDesktop(const std::string& name) const;

    std::string display; // ":N"

private:
    void xrandr(const std::vector<std::string>& arguments) const;

    TempDir scratch; // its configuration and log
    pid_t pid = -1;
    std::set<std::string> modesMade;
};
