#include "start_up/start_up.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

} // namespace

void StartUp::openStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (isOpen(fd))
            continue;
        // The lowest free number is this one, since the lower ones are open by now.
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

fs::path StartUp::executableFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : executable.parent_path();
}

void StartUp::keepFreedMemory() {
    constexpr int kLargeBlock = 64 * 1024 * 1024;
    // Blocks up to this size come from the heap, not a mapping of their own...
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    // ...and the heap's free top is only given back beyond twice that.
    mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlock);
}

void StartUp::spreadSoftwareDrawing() {
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) != 0)
        return;
    const int threads = softwareDrawingThreads(CPU_COUNT(&usable));
    if (threads > 0)
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0); // 0: keeps a chosen count
}
