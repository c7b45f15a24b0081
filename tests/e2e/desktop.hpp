#pragma once

#include <string>

#include <sys/types.h>

#include <SFML/Graphics/Rect.hpp>

// A desktop on a test's X server, as players have one: the openbox window manager, which frames,
// places and maximises windows and publishes the work area, with a panel (a dock window) that
// reserves rows at the bottom of the screen, or of one monitor.
class Desktop {
public:
    // Ready once the window manager manages the screen and its work area leaves the panel out;
    // throws when it does not come up in time. The panel runs along the bottom of `panelMonitor`
    // (desktop pixels), of the whole screen where it is empty.
    Desktop(const std::string& display, int panelRows, const sf::IntRect& panelMonitor = {});
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The part of the screen the window manager leaves to windows (_NET_WORKAREA).
    sf::IntRect workArea() const;
    // Asks the window manager to maximise `window` (a client window, not its frame), as its
    // title bar's button does.
    void maximise(unsigned long window) const;

private:
    void* connection = nullptr; // Display*: holds the panel
    unsigned long panel = 0;
    pid_t windowManager = -1;
};

// Another program's small window in the screen's corner, which takes the keyboard focus from the
// game's as a chat window or a window switched to with Alt+Tab would.
class OtherWindow {
public:
    explicit OtherWindow(const std::string& display);
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    void takeFocus();

private:
    void* connection = nullptr; // Display*
    unsigned long window = 0;
};
