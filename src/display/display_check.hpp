#pragma once

#include <string>

// Whether the display can hold the game's OpenGL window, asked before SFML tries. On X, SFML
// aborts without a display, crashes without GLX, and gets its window refused by X on a screen
// whose own depth has no OpenGL visual.
class DisplayCheck {
public:
    // Empty when the display will do; otherwise one line for the player that says what is
    // missing.
    static std::string problem();

    // The colour depth to ask SFML for: 32 as on any true-colour desktop, or the screen's own
    // depth when it is below 24 bits. Asked for 32 there, SFML picks a 32-bit visual that the
    // screen's windows cannot hold.
    static unsigned windowBitsPerPixel();
};
