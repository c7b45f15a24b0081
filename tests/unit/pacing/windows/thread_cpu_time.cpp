/*
 * Adds the calling thread's kernel and user times, or gives zero when the query fails.
 */
#include "pacing/thread_cpu_time.hpp"

#include <windows.h>

namespace {

// A FILETIME counts 100 ns units.
std::chrono::nanoseconds fromFileTime(const FILETIME& time) {
    // The high half is widened first, as shifting a 32-bit value by 32 is undefined: high 1, low 5
    // gives 4294967301 units.
    const unsigned long long units =
        (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return std::chrono::nanoseconds(units * 100);
}

} // namespace

std::chrono::nanoseconds threadCpuTime() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return std::chrono::nanoseconds::zero();
    return fromFileTime(kernel) + fromFileTime(user);
}
