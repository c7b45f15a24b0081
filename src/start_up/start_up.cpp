/*
 * Picks the working folder, trying the current one before the executable's, and works out the
 * software renderer's thread count from the usable cores.
 */
#include "start_up/start_up.hpp"

#include <array>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 3> kDataFolders{"assets", "sounds", "shaders"};

} // namespace

bool StartUp::holdsGameData(const fs::path& folder) {
    for (const char* data : kDataFolders) {
        // With an error code passed in, a folder that cannot be examined counts as missing instead
        // of throwing.
        std::error_code error;
        if (!fs::is_directory(folder / data, error))
            return false;
    }
    return true;
}

void StartUp::chooseWorkingFolder() {
    if (holdsGameData("."))
        return;
    const fs::path folder = executableFolder();
    if (folder.empty() || !holdsGameData(folder))
        return;
    std::error_code error;
    fs::current_path(folder, error); // on failure the game stays where it was started
}

int StartUp::softwareDrawingThreads(int cores) { return cores >= 2 ? cores + 1 : 0; }
