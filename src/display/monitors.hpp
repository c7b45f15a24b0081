#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Window/Window.hpp>

// One monitor of the desktop, as the system tells it.
struct Monitor {
    sf::IntRect area;     // desktop pixels
    sf::IntRect workArea; // the part of it windows may take: less its task bars and panels
    bool primary = false; // as the system marks it; a desktop may mark none
    double refreshHz = 0; // its current mode's rate, with the fraction real screens have (59.94)
    unsigned dpi = 0;     // Windows: its scale as pixels per inch (96 at 100 %); 0 elsewhere
    std::string name;     // the system's own: an X output, a Windows display device
};

// What an X window manager publishes about the parts of the screen windows may take, for the
// current desktop.
struct PublishedWorkAreas {
    std::optional<sf::IntRect> whole;    // _NET_WORKAREA: one rectangle over every monitor
    std::vector<sf::IntRect> perMonitor; // _GTK_WORKAREAS_D<n>, where it says it keeps them
};

// The desktop's monitors: where each is, which is the primary, its rate and its work area, asked
// of the system (RandR's monitors on X, the display monitors on Windows). The window opens on the
// primary; the rate and fullscreen follow the monitor the window is on.
class Monitors {
public:
    // Every lit monitor; the whole screen as one where the system names none, and none without
    // a display.
    static std::vector<Monitor> list();
    // The one the game opens on; the desktop's size where the system tells nothing.
    static Monitor primary();
    // The one `window` is on.
    static Monitor of(const sf::Window& window);

    // The primary among `monitors`, which must not be empty: the one marked so; where none is
    // (Wayland desktops mark none for the programs they run through XWayland), the one at the
    // desktop's origin; else the first.
    static std::size_t primaryOf(const std::vector<Monitor>& monitors);
    // The monitor a window whose frame covers `window` (desktop pixels) is on: the one it
    // overlaps most, then the one that holds its centre, then the one nearest its centre.
    static std::size_t holding(const std::vector<Monitor>& monitors, const sf::IntRect& window);
    // The part of `monitor` windows may take, from what an X window manager publishes, as GTK
    // reads it: the per-monitor area that overlaps it most; else, for the primary only, the one
    // rectangle over all monitors (a panel on one monitor cuts that rectangle for every other,
    // which that panel does not cover); else the whole monitor.
    static sf::IntRect workArea(const sf::IntRect& monitor, bool primary,
                                const PublishedWorkAreas& published);
};
