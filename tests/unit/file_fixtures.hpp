#pragma once

// A scratch folder of files for the tests of the file checks, on every platform.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "files/runtime_file.hpp"
#include "scratch.hpp"

namespace fs = std::filesystem;

// A scratch folder with a file, a directory and PNG headers of chosen sizes.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(path("file.ogg")) << "not really a sound";
        fs::create_directory(path("directory.ogg"));
    }

    std::string path(const std::string& name) const { return (folder.path / name).string(); }

    // The first 24 bytes of a PNG: signature, then the IHDR chunk's length, name and size.
    std::string pngHeader(const std::string& name, std::uint32_t width, std::uint32_t height) {
        std::string bytes = "\x89PNG\r\n\x1a\n";
        for (std::uint32_t value : {13u, 0x49484452u, width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += static_cast<char>((value >> shift) & 0xff);
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    scratch::Folder folder{"pebblenook-unit"};
};

// The line on standard error that says why `path` was left out.
inline std::string refusalOf(const std::string& path) {
    testing::internal::CaptureStderr();
    const bool readable = RuntimeFile::readable(path.c_str());
    const std::string line = testing::internal::GetCapturedStderr();
    return readable ? "(readable)" : line;
}

inline std::string refusalLine(const std::string& path, const std::string& kind) {
    return "pebblenook: \"" + path + "\" is " + kind + ", not a regular file; left out\n";
}

// A directory or a FIFO in a file's place hung the game or ran out of memory before: every loader
// now fails at once, as for a missing file.
inline void expectEveryLoaderRefuses(const std::string& file) {
    sf::SoundBuffer buffer;
    EXPECT_FALSE(RuntimeFile::loadSound(buffer, file.c_str())) << file;
    sf::Music music;
    EXPECT_FALSE(RuntimeFile::openMusic(music, file.c_str())) << file;
    sf::Font font;
    EXPECT_FALSE(RuntimeFile::loadFont(font, file.c_str())) << file;
    sf::Shader shader;
    EXPECT_FALSE(RuntimeFile::loadShader(shader, file.c_str(), sf::Shader::Fragment)) << file;
    sf::Texture texture;
    EXPECT_FALSE(RuntimeFile::loadTexture(texture, file.c_str())) << file;
}
