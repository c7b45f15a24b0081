#include "sound/thread_priority.hpp"

#include <windows.h>

void ThreadPriority::lowerCurrent() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

// OpenAL Soft raises its own mixing threads on Windows (to time-critical priority).
void ThreadPriority::quickenThreadsStartedBy(const std::function<void()>& start) { start(); }
