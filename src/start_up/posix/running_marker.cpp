#include "start_up/running_marker.hpp"

// Nothing asks: a Debian package is replaced under a running program without harm.
void RunningMarker::hold() {}
