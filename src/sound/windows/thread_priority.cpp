#include "sound/thread_priority.hpp"

#include <windows.h>

void ThreadPriority::lowerCurrent() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}
