#include <iostream>
#include <memory>

#include "game.hpp"

// After the game's headers: Xlib defines macros (None, Status) that clash with SFML names.
#include <X11/Xlib.h>

namespace {

// SFML aborts when it cannot reach the X server; ask first so the player gets a plain answer.
bool displayAvailable() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace

int main() {
    if (!displayAvailable()) {
        std::cerr << "pebblenook: cannot open a display; set DISPLAY to a running X server"
                  << std::endl;
        return 1;
    }
    auto game = std::make_unique<Game>();
    if (!game->window.isOpen()) {
        std::cerr << "pebblenook: the game window could not be opened" << std::endl;
        return 1;
    }
    game->run();
    return 0;
}
