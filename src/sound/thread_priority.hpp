#pragma once

// Background work that must not take a core from the frame being drawn.
class ThreadPriority {
public:
    // Lowers the calling thread's priority below the frame thread's; it still gets the idle
    // time between frames.
    static void lowerCurrent();
};
