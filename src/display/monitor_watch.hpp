#pragma once

#include <memory>
#include <optional>

#include <SFML/Window/Window.hpp>

#include "display/monitors.hpp"

// The monitor the window is on, told whenever it changes: the window has gone to another
// monitor, or the monitor it is on has changed its mode (another rate, another size). That is the
// moment to set the swap interval again for the monitor's rate. Cheap enough to ask every frame:
// it follows what the system tells of moves and monitors, and looks at the monitors only once
// something came (on X, RandR's change notifications and the window's moves, on a connection of
// its own; on Windows, the window's monitor and the displays' settings changing).
class MonitorWatch {
public:
    MonitorWatch();
    ~MonitorWatch();
    MonitorWatch(const MonitorWatch&) = delete;
    MonitorWatch& operator=(const MonitorWatch&) = delete;

    // The monitor `window` is on, once for each change and nothing otherwise: a drag across
    // monitors counts once, a move that stays on its monitor not at all. The first question tells
    // where the window is.
    std::optional<Monitor> changed(const sf::Window& window);

    // Whether the game would see another monitor: another one, or the same one at another place,
    // size or rate. Its work area (a panel coming or going) does not count.
    static bool differs(const Monitor& before, const Monitor& now);

private:
    struct State; // the system's side
    std::unique_ptr<State> state;
};
