#include "sound/thread_priority.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "sound/posix/scheduling_attributes.hpp"

namespace {

constexpr int kBackgroundNice = 10;

std::set<long> processThreads() {
    std::set<long> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit))
            threads.insert(std::stol(name));
    }
    return threads;
}

} // namespace

void ThreadPriority::lowerCurrent() {
    // On Linux each thread has a nice value of its own, and threads it starts inherit it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBackgroundNice);
}

void ThreadPriority::quickenThreadsStartedBy(const std::function<void()>& start) {
    const std::set<long> before = processThreads();
    start();
    for (const long thread : processThreads()) {
        // A thread the library has given a real-time priority already keeps it.
        if (before.count(thread) != 0 ||
            sched_getscheduler(static_cast<pid_t>(thread)) != SCHED_OTHER)
            continue;
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
        if (nice == -1 && errno != 0)
            continue; // it has ended meanwhile
        SchedulingAttributes attributes{};
        attributes.size = sizeof attributes;
        attributes.policy = SCHED_OTHER;
        attributes.nice = nice;
        attributes.runtime = ThreadPriority::kAudioTurnNanoseconds;
        // Older kernels take the turn as nothing, or refuse it: the thread then stays as it was.
        syscall(SYS_sched_setattr, static_cast<pid_t>(thread), &attributes, 0u);
    }
}
