/*
 * Checks a runtime file before handing it to SFML's loaders. readable() turns away whatever exists
 * but is not a regular file, and textures must also pass a size check made from the PNG header
 * alone, before anything is decoded. A path the checks cannot judge goes through, so the loader's
 * own result decides. Each refusal is printed to standard error and returned as false.
 */
#include "runtime_file.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Texture.hpp>

namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kPngHeaderBytes = 24; // signature, IHDR length and name, width, height
constexpr std::array<unsigned char, 4> kHeaderChunk{'I', 'H', 'D', 'R'};
// The name follows the 8 signature bytes and the chunk's 4 length bytes; its own 4 bytes end where
// the width begins, at 16.
constexpr std::size_t kHeaderChunkAt = 12; // bytes into the file
constexpr std::size_t kWidthAt = 16;
constexpr std::size_t kHeightAt = 20;

// Each byte is widened before its shift, since a plain unsigned char would become a signed int and
// could overflow at 24 bits. The bytes 00 00 07 80 give 7 * 256 + 128 = 1920.
std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Expects a mode already known not to be a regular file, which would otherwise come out as "a
// special file".
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "a special file";
}

// The driver's limit, asked once: asking needs an OpenGL context.
unsigned largestTextureSide() {
    static const unsigned side = sf::Texture::getMaximumSize();
    return side;
}

} // namespace

bool RuntimeFile::readable(const char* path) {
    struct stat status {};
    // stat() follows symbolic links, so a link to a regular file passes.
    if (stat(path, &status) != 0)
        return true; // missing or unreachable: SFML's own load fails and says so
    if (S_ISREG(status.st_mode))
        return true;
    std::cerr << "pebblenook: \"" << path << "\" is " << kindOf(status.st_mode)
              << ", not a regular file; left out" << std::endl;
    return false;
}

// Writes width and height only when it returns true; on failure the caller's values stay as they
// were.
bool RuntimeFile::pngSize(const char* path, unsigned& width, unsigned& height) {
    // Non-blocking, and checked again once open, so a FIFO swapped in cannot hold the game.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    std::array<unsigned char, kPngHeaderBytes> header{};
    // The order matters: nothing is read until the open descriptor proves to be a regular file. A
    // file shorter than 24 bytes gives a short read and counts as no PNG.
    const bool whole =
        fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        read(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size());
    // Closed before the result is looked at, so no return path leaks the descriptor.
    close(fd);
    if (!whole)
        return false;
    if (!std::equal(kPngSignature.begin(), kPngSignature.end(), header.begin()) ||
        !std::equal(kHeaderChunk.begin(), kHeaderChunk.end(), header.begin() + kHeaderChunkAt))
        return false;
    width = bigEndian(&header[kWidthAt]);
    height = bigEndian(&header[kHeightAt]);
    return true;
}

bool RuntimeFile::imageFits(const char* path, unsigned largestSide) {
    unsigned width = 0, height = 0;
    if (!pngSize(path, width, height))
        return true; // not a PNG header: the decoder judges it
    // Widened before multiplying: 65536 x 65536 is 4294967296, which would wrap to 0 in 32 bits
    // and pass the limit.
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    // The sides and the total are separate limits: a long, thin image can be small in pixels and
    // still exceed the side the driver takes.
    if (width <= largestSide && height <= largestSide && pixels <= kLargestImagePixels)
        return true;
    std::cerr << "pebblenook: \"" << path << "\" is " << width << " x " << height
              << " pixels, more than the game takes (" << largestSide << " a side, "
              << kLargestImageSide << " x " << kLargestImageSide << " in all); left out"
              << std::endl;
    return false;
}

// The checks run left to right and stop at the first failure, so the loader never sees a refused
// file. The size judged is that of the whole image, even when `area` asks for a part.
bool RuntimeFile::loadTexture(sf::Texture& texture, const char* path, const sf::IntRect& area) {
    return readable(path) && imageFits(path, largestTextureSide()) &&
           texture.loadFromFile(path, area);
}

bool RuntimeFile::loadSound(sf::SoundBuffer& buffer, const char* path) {
    return readable(path) && buffer.loadFromFile(path);
}

// SFML streams music from the file while it plays, so the file must stay in place after this
// returns.
bool RuntimeFile::openMusic(sf::Music& music, const char* path) {
    return readable(path) && music.openFromFile(path);
}

bool RuntimeFile::loadFont(sf::Font& font, const char* path) {
    return readable(path) && font.loadFromFile(path);
}

bool RuntimeFile::loadShader(sf::Shader& shader, const char* path, sf::Shader::Type type) {
    return readable(path) && shader.loadFromFile(path, type);
}
