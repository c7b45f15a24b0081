#pragma once

// Scratch folders and the environment, the same way on Linux and Windows.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace scratch {

namespace fs = std::filesystem;

// A new, empty folder under the system's temporary folder.
inline fs::path makeFolder(const std::string& prefix) {
    std::random_device random;
    while (true) {
        const fs::path folder =
            fs::temp_directory_path() / (prefix + "-" + std::to_string(random()));
        if (fs::create_directory(folder))
            return folder;
    }
}

inline void setVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// Removes the folder when the test is done with it.
class Folder {
public:
    explicit Folder(const std::string& prefix) : path(makeFolder(prefix)) {}
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const fs::path path;
};

} // namespace scratch
