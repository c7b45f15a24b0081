#pragma once

#include <memory>

#include <SFML/Window/Window.hpp>

#include "monitors.hpp"

// Whether the window has gone to another monitor, or the monitor it is on has changed its mode
// (another rate, another size), since the last question: the moment to read the rate again and
// set the swap interval for it. Cheap enough to ask every frame: it follows what the system tells
// of moves and monitors, and looks at the monitors only once something came (on X, RandR's
// change notifications and the window's moves, on a connection of its own; on Windows, the
// window's monitor and the displays' settings changing).
class ScreenWatch {
public:
    ScreenWatch();
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // True once for each change: a drag across monitors counts once, a move that stays on its
    // monitor not at all. The first question learns where the window is and says false.
    bool changed(const sf::Window& window);

    // Whether the game would see another screen: another monitor, or the same one at another
    // place, size or rate. Its work area (a panel coming or going) does not count.
    static bool differs(const Monitor& before, const Monitor& now);

private:
    struct State; // the system's side
    std::unique_ptr<State> state;
};
