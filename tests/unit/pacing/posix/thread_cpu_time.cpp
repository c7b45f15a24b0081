/*
 * Sums the seconds and nanoseconds of the calling thread's own processor clock.
 */
#include "pacing/thread_cpu_time.hpp"

#include <time.h>

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
