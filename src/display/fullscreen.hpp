#pragma once

#include <memory>

#include <SFML/Window/Window.hpp>

// The game's fullscreen: borderless over the whole monitor the window is on, the field scaled to
// it as in any window (the view stays the field, so clicks land where drawn). F11 and Alt+Enter
// toggle it (the keys are WindowControls'); nothing is kept, so each start is windowed. On X the
// window manager is asked (_NET_WM_STATE_FULLSCREEN), which keeps the window over its monitor and
// above its panels, and leaves it be when the focus goes; with none, the window covers the monitor
// itself. On Windows the window becomes a popup over its monitor, never a topmost one, which the
// shell would minimise when the focus goes.
class Fullscreen {
public:
    Fullscreen();
    ~Fullscreen();
    Fullscreen(const Fullscreen&) = delete;
    Fullscreen& operator=(const Fullscreen&) = delete;

    // Enters fullscreen on the monitor `window` is on, or leaves it for the window as it was,
    // where it was.
    void toggle(sf::Window& window);
    bool active() const { return on; }

    // Keeps the pointer within the window while fullscreen and `wanted` (ask for it while the
    // window has the focus and no round waits), so a click cannot land on another monitor; lets
    // it go otherwise. Cheap to ask every frame.
    void confine(sf::Window& window, bool wanted);

private:
    void enter(sf::Window& window);
    void leave(sf::Window& window);
    // Holds the pointer within the window, or lets it go; false where holding it failed.
    static bool holdPointer(sf::Window& window, bool hold);

    struct Saved; // the system's side: how the window was before, where that is needed
    std::unique_ptr<Saved> saved;
    bool on = false;
    bool confined = false;
};
