#pragma once

// The builds the tests play, their folders, and files: the harness's common ground.

#include <ostream>
#include <string>

// Which build of the game a test plays: the Linux one, or the Windows one under Wine.
enum class Platform { Linux, Windows };
const char* platformName(Platform platform);
void PrintTo(Platform platform, std::ostream* out);

// A scratch folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path;
};

// The game's executable file name on the platform.
const char* executableName(Platform platform);
// A whole file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

// Copies the built runtime folder (executable, assets, sounds, shaders) into `target`.
void copyRuntime(const std::string& target);
// Copies another runtime folder, such as the sanitizer build's, into `target`.
void copyRuntime(const std::string& target, const std::string& from);

std::string runtimeDir(Platform platform = Platform::Linux); // the built runtime folder
std::string sourceDir();                                     // the repository's root
int countOf(const std::string& text, const std::string& word);
