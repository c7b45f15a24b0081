#include "start_up/running_marker.hpp"

#include <windows.h>

void RunningMarker::hold() {
    // The handle stays open on purpose: Windows closes it once the process has ended, after
    // the game's files are no longer in use. A second game opens the same mutex, which is fine.
    CreateMutexA(nullptr, FALSE, kName);
}
