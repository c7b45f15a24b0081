/*
 * Collects the paths where OpenAL Soft looks for its settings on Linux, and passes it the game's
 * own text through a file in memory. MixingBuffer's constructor checks the paths first and calls
 * handOver only when no player's setting stands. The returned object owns the descriptor behind
 * the name in ALSOFT_CONF, so it must live until the library has read it.
 */
#include "sound/mixing_buffer.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "start_up/start_up.hpp"

namespace fs = std::filesystem;

namespace {

// The configuration as a file in memory: the library opens it by its name under /proc.
class MemoryFile final : public MixingBuffer::Handover {
public:
    explicit MemoryFile(int fd) : fd(fd) {}
    ~MemoryFile() override { close(fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

private:
    int fd;
};

std::string variable(const char* name, const char* otherwise = "") {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}

} // namespace

std::vector<fs::path> MixingBuffer::libraryFiles() {
    std::vector<fs::path> files{"/etc/openal/alsoft.conf"};
    // Each folder of the desktop's configuration path, as the library reads them.
    std::string folders = variable("XDG_CONFIG_DIRS", "/etc/xdg");
    // Empty entries are skipped: "/a::/b" gives ends 2, 3 and 6, so "/a" and "/b" are added, and
    // start 7 passes the size 6 and ends the loop.
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        if (end > start)
            files.push_back(fs::path(folders.substr(start, end - start)) / "alsoft.conf");
        start = end + 1;
    }
    const std::string home = variable("HOME");
    if (!home.empty())
        files.push_back(fs::path(home) / ".alsoftrc");
    const std::string configHome = variable("XDG_CONFIG_HOME");
    if (!configHome.empty())
        files.push_back(fs::path(configHome) / "alsoft.conf");
    else if (!home.empty())
        files.push_back(fs::path(home) / ".config" / "alsoft.conf");
    const fs::path executable = StartUp::executableFolder();
    if (!executable.empty())
        files.push_back(executable / "alsoft.conf");
    return files;
}

std::unique_ptr<MixingBuffer::Handover> MixingBuffer::handOver(const std::string& text) {
    const int fd = memfd_create("pebblenook-audio", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<MemoryFile>(fd);
    // From here on `file` owns the descriptor, so a short write or a failed setenv closes it on
    // return.
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return nullptr;
    // Opening this name starts reading at offset 0, though the write left fd's own offset at the
    // end.
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    if (setenv("ALSOFT_CONF", name.c_str(), 1) != 0)
        return nullptr;
    return file;
}
