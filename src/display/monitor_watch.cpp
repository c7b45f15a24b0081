/*
 * Tells two monitor readings apart; a changed primary flag alone is no difference.
 */
#include "display/monitor_watch.hpp"

bool MonitorWatch::differs(const Monitor& before, const Monitor& now) {
    return before.name != now.name || before.area != now.area || before.refreshHz != now.refreshHz;
}
