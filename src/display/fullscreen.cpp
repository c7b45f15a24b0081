#include "display/fullscreen.hpp"

void Fullscreen::toggle(sf::Window& window) {
    // The pointer is let go first: a confinement is for the fullscreen window only.
    confine(window, false);
    if (on)
        leave(window);
    else
        enter(window);
    on = !on;
}

// A hold that failed (the window hidden, another program holding the pointer) is tried again at
// the next question.
void Fullscreen::confine(sf::Window& window, bool wanted) {
    const bool confining = wanted && on;
    if (confining != confined && holdPointer(window, confining))
        confined = confining;
}
