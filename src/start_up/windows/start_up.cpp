#include "start_up/start_up.hpp"

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <io.h>
#include <windows.h>

namespace fs = std::filesystem;

void StartUp::openStandardDescriptors() {
    // A program without a console (started from Explorer or a shortcut) has no standard
    // streams: give each the null device, so writing to it is harmless and no file opened later
    // takes its number. Streams that were handed over (a redirection) are kept.
    const struct {
        FILE* stream;
        const char* mode;
    } standard[] = {{stdin, "r"}, {stdout, "w"}, {stderr, "w"}};
    for (const auto& s : standard) {
        // -2: the stream is there, but nothing stands behind it.
        const int fd = _fileno(s.stream);
        const intptr_t handle = fd < 0 ? -1 : _get_osfhandle(fd);
        if (handle == -1 || handle == -2)
            std::freopen("NUL", s.mode, s.stream);
    }
}

fs::path StartUp::executableFolder() {
    // Long paths are allowed: grow the buffer until the whole name fits.
    std::vector<wchar_t> name(MAX_PATH);
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size())
            return fs::path(std::wstring(name.data(), length)).parent_path();
        name.resize(name.size() * 2);
    }
}

// Windows gives freed memory back to the system on its own terms; there is nothing to ask.
void StartUp::keepFreedMemory() {}

// Only Mesa's software renderer reads the count (its opengl32.dll stands in for a graphics
// driver on machines without one); it reads the process environment when it loads.
void StartUp::spreadSoftwareDrawing() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        return;
    const int threads = softwareDrawingThreads(
        static_cast<int>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count()));
    if (threads > 0 && std::getenv("LP_NUM_THREADS") == nullptr)
        _putenv_s("LP_NUM_THREADS", std::to_string(threads).c_str());
}
