#pragma once

#include <functional>

// How the game's threads share the processor with each other: background work that must not take
// a core from the frame being drawn, and the audio library's threads, which must not wait behind
// it.
class ThreadPriority {
public:
    // Lowers the calling thread's priority below the frame thread's; it still gets the idle
    // time between frames.
    static void lowerCurrent();

    // Runs `start`, which starts the audio library's threads (its mixer, its sound server's
    // client), and has the scheduler run each of them as soon as it wakes, for the short stretch
    // it needs, rather than once the thread on its core has used up its turn: a mixing period is
    // a few milliseconds, the renderer's turns as long. Where the system offers no such thing,
    // only runs `start`.
    static void quickenThreadsStartedBy(const std::function<void()>& start);
    // The turn they ask for: a mixing period's work takes a fraction of a millisecond.
    static constexpr unsigned long long kAudioTurnNanoseconds = 500'000;
};
