#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include "display/monitors.hpp"
#include "display/window_visibility.hpp"

// The window as the frame loop reaches it: three small ends, each one concern. The game's loop has
// its real window's (windowEndsOf); tests give it stand-ins of their own.

// The drawing surface: the window's events, its presents and the renderer's work.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    // Appends the window's pending events, in order; a close request closes the window.
    virtual void poll(std::vector<sf::Event>& events) = 0;
    // Shows the frame drawn, as the window's swap does.
    virtual void present() = 0;
    // Returns once everything drawn is in the frame.
    virtual void finishDrawing() = 0;
    // Hands what is drawn so far to the renderer and returns at once.
    virtual void flushDrawing() = 0;
    // Sets how many of the monitor's refreshes a present waits for (0: sync off); false where the
    // system would not.
    virtual bool setSwapInterval(int interval) = 0;
};

// The monitor the window is on.
class WindowMonitor {
public:
    virtual ~WindowMonitor() = default;
    // The window's monitor whenever it changed since the last question (the window went to
    // another monitor, or its monitor changed its mode), read once; nothing otherwise. The first
    // question tells where the window is. Cheap enough to ask every frame.
    virtual std::optional<Monitor> changed() = 0;
};

// What the window is to the player besides what it shows: whether it can be seen at all,
// fullscreen, and the pointer held within it.
class WindowControls {
public:
    virtual ~WindowControls() = default;
    virtual WindowVisibility::State visibility() = 0;
    // Fullscreen on the window's monitor, or back to the window as it was.
    virtual void toggleFullscreen() = 0;
    // The pointer held within the window while it is fullscreen, or let go.
    virtual void holdPointer(bool hold) = 0;

    // F11, or Enter with Alt held: the keys that toggle fullscreen. That Enter means nothing else.
    static bool isFullscreenKey(const sf::Event& event);
};

// One window's three ends.
struct WindowEnds {
    std::unique_ptr<WindowSurface> surface;
    std::unique_ptr<WindowMonitor> monitor;
    std::unique_ptr<WindowControls> controls;
};

// The real window's ends, asked of the system (each on a connection of its own where the system
// needs one). `window` must outlive them.
WindowEnds windowEndsOf(sf::RenderWindow& window);
