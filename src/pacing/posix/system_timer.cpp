/*
 * The standard library's thread sleep does the waiting here; `timer` stays null.
 */
#include "pacing/system_timer.hpp"

#include <thread>

SystemTimer::SystemTimer() = default;

SystemTimer::~SystemTimer() = default;

void SystemTimer::sleepFor(std::chrono::nanoseconds duration) {
    std::this_thread::sleep_for(duration);
}
