#include "start_up.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 3> kDataFolders{"assets", "sounds", "shaders"};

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

bool StartUp::holdsGameData(const std::string& folder) {
    for (const char* data : kDataFolders) {
        std::error_code error;
        if (!fs::is_directory(fs::path(folder) / data, error))
            return false;
    }
    return true;
}

void StartUp::chooseWorkingFolder() {
    if (holdsGameData("."))
        return;
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    const fs::path folder = executable.parent_path();
    if (holdsGameData(folder.string()))
        fs::current_path(folder, error); // on failure the game stays where it was started
}

void StartUp::keepFreedMemory() {
    constexpr int kLargeBlock = 64 * 1024 * 1024;
    // Blocks up to this size come from the heap, not a mapping of their own...
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    // ...and the heap's free top is only given back beyond twice that.
    mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlock);
}

int StartUp::softwareDrawingThreads(int cores) { return cores >= 2 ? cores + 1 : 0; }

void StartUp::spreadSoftwareDrawing() {
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) != 0)
        return;
    const int threads = softwareDrawingThreads(CPU_COUNT(&usable));
    if (threads > 0)
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0); // 0: keeps a chosen count
}
