#pragma once

// Helpers for the target and round tests: a throwaway working folder holding small stand-ins
// for the game's images and sounds, silent audio, and the sounds that are playing.
//
// Textures need an X display (run under Xvfb); tests that need one skip without DISPLAY.
// Audio goes to OpenAL Soft's null driver unless ALSOFT_CONF already names a configuration.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Audio/OutputSoundFile.hpp>
#include <SFML/Graphics/Image.hpp>

#include "agent.hpp"
#include "scratch.hpp"

namespace fixtures {

namespace fs = std::filesystem;

constexpr unsigned kImageSize = 143; // pixels, like the real target images
constexpr unsigned kSampleRate = 44100;
constexpr unsigned kSoundSamples = kSampleRate * 2; // two seconds: still playing when looked at

inline bool haveDisplay() {
#ifdef _WIN32
    return true; // a Windows desktop always has one
#else
    return std::getenv("DISPLAY") != nullptr;
#endif
}

// Must run before the first sf::Sound or sf::SoundBuffer of the process opens the device.
inline void useSilentAudio() {
    if (std::getenv("ALSOFT_CONF") != nullptr)
        return;
    const fs::path conf = scratch::makeFolder("pebblenook-null-audio") / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=null\n";
    scratch::setVariable("ALSOFT_CONF", conf.string());
}

inline void writeImage(const fs::path& path, sf::Color colour = sf::Color::Red) {
    fs::create_directories(path.parent_path());
    sf::Image image;
    image.create(kImageSize, kImageSize, colour);
    ASSERT_TRUE(image.saveToFile(path.string())) << path;
}

inline void writeSound(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::vector<sf::Int16> samples(kSoundSamples);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<sf::Int16>((i / 50) % 2 == 0 ? 8000 : -8000); // a 441 Hz buzz
    sf::OutputSoundFile file;
    ASSERT_TRUE(file.openFromFile(path.string(), kSampleRate, 1)) << path;
    file.write(samples.data(), samples.size());
}

// A fresh temporary folder made the working directory for the fixture's lifetime.
class ScopedWorkDir {
public:
    ScopedWorkDir() : dir(scratch::makeFolder("pebblenook-test")), previous(fs::current_path()) {
        fs::current_path(dir);
    }
    ~ScopedWorkDir() {
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    // The images and the five sound effects the Level reads, at the paths the game uses.
    void addGameFiles() {
        writeImage("assets/enemy.png", sf::Color::Red);
        writeImage("assets/allied.png", sf::Color::Blue);
        writeSound("sounds/enemy1.ogg");
        for (const char* name : {"enemy2", "enemy3", "allied", "enemyx"})
            fs::copy_file("sounds/enemy1.ogg", std::string("sounds/") + name + ".ogg");
    }

    fs::path dir;

private:
    fs::path previous;
};

inline std::set<int> playingSounds(const SoundArray& sounds) {
    std::set<int> playing;
    for (std::size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].getStatus() == sf::Sound::Playing)
            playing.insert(static_cast<int>(i));
    return playing;
}

inline void stopAll(SoundArray& sounds) {
    for (auto& sound : sounds)
        sound.stop();
}

} // namespace fixtures
