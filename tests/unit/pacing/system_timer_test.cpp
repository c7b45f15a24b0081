// The frame pacer's sleep on the real system clock: it lasts as long as asked, and the thread
// sleeps through it rather than spinning a core (a laptop's fan and battery would notice).
#include <chrono>

#include <gtest/gtest.h>

#include "pacing/system_timer.hpp"
#include "pacing/thread_cpu_time.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// On a Windows older than 10 (1803) the sleep ends to within about a millisecond either way.
constexpr auto kEarliest = 1ms;
// A sleeping thread uses next to no processor time; a spin uses all it gets, which on a busy
// machine may be a small share of the time: the sleeps may use a quarter of what a spin of the
// same machine gets at most.
constexpr int kSpinOverSleep = 4;
constexpr auto kSpin = 300ms;

double ms(std::chrono::nanoseconds d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The share of the time the calling thread runs while it spins.
double spinShare() {
    const auto cpuBefore = threadCpuTime();
    const Clock::time_point before = Clock::now();
    while (Clock::now() - before < kSpin) {
    }
    return static_cast<double>((threadCpuTime() - cpuBefore).count()) /
           static_cast<double>((Clock::now() - before).count());
}

TEST(SystemTimer, SleepsAsLongAsAskedWithoutSpinning) {
    constexpr int kSleeps = 8; // of each length
    SystemTimer timer;
    const auto cpuBefore = threadCpuTime();
    const Clock::time_point start = Clock::now();
    for (const auto asked : {2ms, 16ms, 100ms}) {
        const Clock::time_point before = Clock::now();
        for (int i = 0; i < kSleeps; ++i)
            timer.sleepFor(asked);
        const auto took = Clock::now() - before;
        EXPECT_GE(took, kSleeps * (asked - kEarliest))
            << kSleeps << " sleeps of " << ms(asked) << " ms returned after " << ms(took)
            << " ms in all: the timer does not sleep";
    }
    // Over all the sleeps, so that the clock ticks that count a thread's time on Windows are small
    // beside them.
    const auto took = Clock::now() - start;
    const auto cpu = threadCpuTime() - cpuBefore;
    const double spinning = spinShare();
    EXPECT_LE(static_cast<double>(cpu.count()) * kSpinOverSleep,
              spinning * static_cast<double>(took.count()))
        << "sleeping " << ms(took) << " ms used " << ms(cpu) << " ms of processor time, where a "
        << "spin got " << 100 * spinning << " % of it: the timer spins instead of sleeping";
}

} // namespace
