// Writes every picture, sound effect and music track the game reads into its runtime folder.
//
// Usage: pebblenook_assetgen RUNTIME_DIR
// The round music is the slow part, so it is made on a thread of its own beside the rest.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "effects.hpp"
#include "images.hpp"
#include "music.hpp"
#include "ogg_writer.hpp"

namespace {

using namespace assetgen;

// The writer gets the full path and returns whether the file was written. The image functions
// already have this signature; sounds and tracks are wrapped by effect and music.
struct Job {
    std::string file; // relative to the runtime folder
    std::function<bool(const std::string&)> write;
};

// Only stores the generator; make runs when the job does, so building the job list costs little
// and run's timing includes the synthesis.
std::function<bool(const std::string&)> effect(Buffer (*make)(), std::uint32_t serial) {
    return [make, serial](const std::string& path) { return writeMono(path, make(), serial); };
}

std::function<bool(const std::string&)> music(StereoTrack (*make)(), std::uint32_t serial) {
    return [make, serial](const std::string& path) {
        const StereoTrack track = make();
        return writeStereo(path, track.left, track.right, serial);
    };
}

std::mutex reportMutex;

// Carries on after a failed job, so one bad file doesn't stop the others, and returns false if at
// least one failed.
bool run(const std::vector<Job>& jobs, const std::string& root) {
    bool ok = true;
    for (const Job& job : jobs) {
        const auto start = std::chrono::steady_clock::now();
        bool written = false;
        // An exception leaving the second thread's function would end the program. After a catch,
        // written is still false, so the job is also reported and counted as failed below.
        try {
            written = job.write(root + "/" + job.file);
        } catch (const std::exception& error) {
            std::lock_guard<std::mutex> lock{reportMutex};
            std::fprintf(stderr, "pebblenook_assetgen: %s: %s\n", job.file.c_str(), error.what());
        }
        // Measured before taking the lock, so waiting for the other thread's report is not
        // counted.
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::lock_guard<std::mutex> lock{reportMutex};
        if (written) {
            std::printf("  %-22s %5.2f s\n", job.file.c_str(), took.count());
        } else {
            std::fprintf(stderr, "pebblenook_assetgen: could not write %s/%s\n", root.c_str(),
                         job.file.c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RUNTIME_DIR\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    // With an error_code the call doesn't throw, and an existing folder is no error. A folder that
    // can't be made shows up as failed writes in run.
    std::error_code error;
    for (const char* folder : {"/assets", "/sounds"})
        std::filesystem::create_directories(root + folder, error);

    const std::vector<Job> slow{{"sounds/theme.ogg", music(makeThemeMusic, 0x7e3e)}};
    const std::vector<Job> rest{
        {"sounds/menu.ogg", music(makeMenuMusic, 0x3e2a)},
        {"sounds/enemy1.ogg", effect(makeEnemyHit1, 0xe1)},
        {"sounds/enemy2.ogg", effect(makeEnemyHit2, 0xe2)},
        {"sounds/enemy3.ogg", effect(makeEnemyHit3, 0xe3)},
        {"sounds/allied.ogg", effect(makeAlliedHit, 0xa1)},
        {"sounds/enemyx.ogg", effect(makeEnemyEscape, 0xe4)},
        {"assets/enemy.png", writeEnemyImage},
        {"assets/allied.png", writeAlliedImage},
        {"assets/player1.png", writeReticleImage},
        {"assets/player2.png", writeOuterRingImage},
    };

    // Written by the thread and read only after join, so a plain bool is enough.
    bool slowOk = false;
    std::thread slowThread{[&] { slowOk = run(slow, root); }};
    const bool restOk = run(rest, root);
    slowThread.join();
    return slowOk && restOk ? 0 : 1;
}
