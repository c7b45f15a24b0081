#include "pacing/system_timer.hpp"

#include <windows.h>

#include <timeapi.h>

namespace {

// Windows 10 1803 and later: a timer that wakes to within a fraction of a millisecond, whatever
// the system's tick.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

constexpr UINT kTickMilliseconds = 1;    // asked of older systems for as long as the game runs
constexpr long long kNanosPerUnit = 100; // a waitable timer counts in 100 ns units

} // namespace

SystemTimer::SystemTimer()
    : timer(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                   TIMER_ALL_ACCESS)) {
    if (timer == nullptr)
        timeBeginPeriod(kTickMilliseconds);
}

SystemTimer::~SystemTimer() {
    if (timer != nullptr)
        CloseHandle(timer);
    else
        timeEndPeriod(kTickMilliseconds);
}

void SystemTimer::sleepFor(std::chrono::nanoseconds duration) {
    if (duration <= std::chrono::nanoseconds::zero())
        return;
    if (timer != nullptr) {
        LARGE_INTEGER due;
        due.QuadPart =
            -((duration.count() + kNanosPerUnit - 1) / kNanosPerUnit); // negative: from now
        if (SetWaitableTimerEx(timer, &due, 0, nullptr, nullptr, nullptr, 0)) {
            WaitForSingleObject(timer, INFINITE);
            return;
        }
    }
    // The tick is 1 ms now: a sleep of whole milliseconds wakes at most about one late. The
    // remainder is left to the caller's final spin.
    Sleep(static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()));
}
