#include "sound/thread_priority.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kBackgroundNice = 10;

} // namespace

void ThreadPriority::lowerCurrent() {
    // On Linux each thread has a nice value of its own, and threads it starts inherit it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBackgroundNice);
}
