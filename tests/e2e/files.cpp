/*
 * Gives the tests their files and folders: scratch directories, copies of the built game and names
 * that depend on the platform. The folder paths are fixed at compile time by macros.
 */
#include "files.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <stdlib.h>

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* executableName(Platform platform) {
    return platform == Platform::Windows ? "pebblenook.exe" : "pebblenook";
}

const char* platformName(Platform platform) {
    return platform == Platform::Windows ? "Windows" : "Linux";
}

void PrintTo(Platform platform, std::ostream* out) { *out << platformName(platform); }

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pebblenook-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path, ignored);
}

std::string runtimeDir(Platform platform) {
    return platform == Platform::Windows ? PEBBLENOOK_WINDOWS_RUNTIME_DIR : PEBBLENOOK_RUNTIME_DIR;
}

std::string sourceDir() { return PEBBLENOOK_SOURCE_DIR; }

void copyRuntime(const std::string& target) { copyRuntime(target, runtimeDir()); }

void copyRuntime(const std::string& target, const std::string& from) {
    fs::copy(from, target, fs::copy_options::recursive);
}

int countOf(const std::string& text, const std::string& word) {
    int count = 0;
    // Matches don't overlap: "aa" occurs twice in "aaaa". `word` must not be empty, or the search
    // wouldn't advance.
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}
