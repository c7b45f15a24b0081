#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "sound/posix/scheduling_attributes.hpp"
#include "sound/thread_priority.hpp"

namespace {

std::uint64_t turnOf(pid_t thread) {
    SchedulingAttributes attributes{};
    if (syscall(SYS_sched_getattr, thread, &attributes, sizeof attributes, 0u) != 0)
        return ~0ull;
    return attributes.runtime;
}

// Whether this kernel keeps a turn a normal thread asks for (Linux 6.12 and later), asked of a
// thread of the test's own.
bool kernelKeepsTurns(pid_t thread) {
    SchedulingAttributes attributes{};
    attributes.size = sizeof attributes;
    attributes.runtime = ThreadPriority::kAudioTurnNanoseconds;
    return syscall(SYS_sched_setattr, thread, &attributes, 0u) == 0 &&
           turnOf(thread) == ThreadPriority::kAudioTurnNanoseconds;
}

// A thread that tells its id and waits until it is let go.
class Parked {
public:
    Parked() : thread([this] { park(); }) {
        std::unique_lock<std::mutex> lock(mutex);
        told.wait(lock, [this] { return id != 0; });
    }
    ~Parked() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            go = true;
        }
        told.notify_all();
        thread.join();
    }
    pid_t id = 0;

private:
    void park() {
        std::unique_lock<std::mutex> lock(mutex);
        id = static_cast<pid_t>(syscall(SYS_gettid));
        told.notify_all();
        told.wait(lock, [this] { return go; });
    }
    std::mutex mutex;
    std::condition_variable told;
    bool go = false;
    std::thread thread;
};

// Only the threads `start` starts ask for the short turn; one already running keeps its own, and
// one the library scheduled otherwise keeps its policy. Where the kernel keeps no turn for a normal
// thread, nothing changes.
TEST(ThreadPriority, OnlyTheThreadsStartedWithTheAudioAskForAShortTurn) {
    Parked before;
    const std::uint64_t usual = turnOf(before.id);
    std::unique_ptr<Parked> started, scheduledOtherwise;
    int starts = 0;
    ThreadPriority::quickenThreadsStartedBy([&] {
        ++starts;
        started = std::make_unique<Parked>();
        // As a library thread that set its own policy (a real-time one takes privileges; this
        // one does not) before the game looks.
        scheduledOtherwise = std::make_unique<Parked>();
        const sched_param none{};
        ASSERT_EQ(sched_setscheduler(scheduledOtherwise->id, SCHED_BATCH, &none), 0);
    });
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(turnOf(before.id), usual);
    EXPECT_EQ(sched_getscheduler(scheduledOtherwise->id), SCHED_BATCH);
    const Parked probe;
    EXPECT_EQ(turnOf(started->id),
              kernelKeepsTurns(probe.id) ? ThreadPriority::kAudioTurnNanoseconds : usual);
}

} // namespace
