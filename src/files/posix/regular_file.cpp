/*
 * Owns one read-only descriptor from constructor to destructor, kept only when fstat reports a
 * regular file; otherwise the object stays closed and reads return -1.
 */
#include "files/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::intptr_t kClosed = -1;

} // namespace

RegularFile::RegularFile(const char* path) : handle(kClosed) {
    // Non-blocking, and checked once open, so a FIFO swapped in cannot hold the game.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        handle = fd;
    else
        close(fd);
}

RegularFile::~RegularFile() {
    if (isOpen())
        close(static_cast<int>(handle));
}

bool RegularFile::isOpen() const { return handle != kClosed; }

long long RegularFile::readAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    if (!isOpen())
        return -1;
    // pread takes its own offset and leaves the descriptor's alone, so reads may come in any
    // order; at the end it returns 0.
    return pread(static_cast<int>(handle), buffer, size, static_cast<off_t>(offset));
}
