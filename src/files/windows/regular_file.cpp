#include "files/regular_file.hpp"

#include <windows.h>

namespace {

const std::intptr_t kClosed = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

HANDLE asHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

} // namespace

RegularFile::RegularFile(const char* path) : handle(kClosed) {
    // The same name as SFML's loaders read it (the ANSI code page). A folder cannot be opened
    // this way, and a pipe or a device is told apart by its type.
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    if (GetFileType(file) == FILE_TYPE_DISK)
        handle = reinterpret_cast<std::intptr_t>(file);
    else
        CloseHandle(file);
}

RegularFile::~RegularFile() {
    if (isOpen())
        CloseHandle(asHandle(handle));
}

bool RegularFile::isOpen() const { return handle != kClosed; }

long long RegularFile::readAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    if (!isOpen())
        return -1;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xffffffffu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(asHandle(handle), buffer, static_cast<DWORD>(size), &got, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return got;
}
