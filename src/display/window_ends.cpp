/*
 * Binds the frame loop's three interfaces to one SFML window. Each end holds a reference to that
 * same window and passes calls on to it or to the display helpers. The monitor and controls ends
 * also own helpers that keep state between calls, so one set of ends should serve the window
 * throughout.
 */
#include "display/window_ends.hpp"

#include <SFML/OpenGL.hpp>
#include <SFML/Window/Keyboard.hpp>

#include "display/fullscreen.hpp"
#include "display/monitor_watch.hpp"
#include "display/swap_interval.hpp"

namespace {

class RealSurface final : public WindowSurface {
public:
    explicit RealSurface(sf::RenderWindow& window) : window(window) {}

    void poll(std::vector<sf::Event>& events) override {
        sf::Event event;
        while (window.pollEvent(event)) {
            // The closed window yields no further events, so the loop ends after this one; Closed
            // is still appended for the caller to see.
            if (event.type == sf::Event::Closed)
                window.close();
            events.push_back(event);
        }
    }
    void present() override { window.display(); }
    // The software renderer draws when asked to finish, on threads of its own.
    void finishDrawing() override {
        // glFinish acts on whichever context is current, so the window's own must be made current
        // first; if that fails, nothing is waited for.
        if (window.setActive(true))
            glFinish();
    }
    void flushDrawing() override {
        if (window.setActive(true))
            glFlush();
    }
    bool setSwapInterval(int interval) override { return SwapInterval::set(window, interval); }

private:
    sf::RenderWindow& window;
};

class RealMonitor final : public WindowMonitor {
public:
    explicit RealMonitor(const sf::Window& window) : window(window) {}

    std::optional<Monitor> changed() override { return watch.changed(window); }

private:
    const sf::Window& window;
    MonitorWatch watch;
};

class RealControls final : public WindowControls {
public:
    explicit RealControls(sf::Window& window) : window(window) {}

    WindowVisibility::State visibility() override { return windowVisibility.check(window); }
    void toggleFullscreen() override { fullscreen.toggle(window); }
    void holdPointer(bool hold) override { fullscreen.confine(window, hold); }

private:
    sf::Window& window;
    WindowVisibility windowVisibility;
    Fullscreen fullscreen;
};

} // namespace

bool WindowControls::isFullscreenKey(const sf::Event& event) {
    if (event.type != sf::Event::KeyPressed)
        return false;
    // Enter alone gives false and stays free for other uses.
    return event.key.code == sf::Keyboard::F11 ||
           (event.key.code == sf::Keyboard::Enter && event.key.alt);
}

WindowEnds windowEndsOf(sf::RenderWindow& window) {
    return {std::make_unique<RealSurface>(window), std::make_unique<RealMonitor>(window),
            std::make_unique<RealControls>(window)};
}
