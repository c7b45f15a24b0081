#pragma once

#include <cstddef>
#include <cstdint>

// A file opened for reading only if it is a regular one, and opened without waiting: a FIFO or
// a device swapped in for a game file never holds the game.
class RegularFile {
public:
    explicit RegularFile(const char* path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // False when the path names nothing, or something other than a regular file.
    bool isOpen() const;
    // Reads up to `size` bytes from `offset`; the number read, or -1 on an error.
    long long readAt(std::uint64_t offset, void* buffer, std::size_t size) const;

private:
    std::intptr_t handle; // the system's own: a descriptor or a HANDLE
};
