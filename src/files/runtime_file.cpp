#include "files/runtime_file.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>
#include <vector>

#include <AL/alc.h>

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "files/regular_file.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<unsigned char, 4> kPngHeaderChunk{'I', 'H', 'D', 'R'};
// Bytes up to the end of the size fields: signature, IHDR length and name, width, height for a
// PNG; signature and logical screen size for a GIF; file header and DIB width and height for a BMP.
constexpr long long kPngHeaderBytes = 24;
constexpr long long kGifHeaderBytes = 10;
constexpr long long kBmpHeaderBytes = 26;
constexpr std::size_t kHeaderBytes = kBmpHeaderBytes;
constexpr std::size_t kJpegSearchBytes = 1 << 20; // the frame header comes after the metadata

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}
std::uint32_t bigEndian16(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 8) | std::uint32_t{bytes[1]};
}
std::uint32_t littleEndian16(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8);
}
std::uint32_t littleEndian32(const unsigned char* bytes) {
    return littleEndian16(bytes) | (littleEndian16(bytes + 2) << 16);
}

template <std::size_t N>
bool startsWith(const unsigned char* bytes, const std::array<unsigned char, N>& prefix) {
    return std::equal(prefix.begin(), prefix.end(), bytes);
}

// JPEG: the size stands in the frame header (a SOF marker), after any number of other segments.
bool jpegSize(const RegularFile& file, unsigned& width, unsigned& height) {
    std::uint64_t at = 2; // past the start-of-image marker
    unsigned char segment[9];
    while (at < kJpegSearchBytes &&
           file.readAt(at, segment, sizeof segment) == static_cast<long long>(sizeof segment)) {
        if (segment[0] != 0xff)
            return false;
        const unsigned marker = segment[1];
        if (marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        // Frame headers: SOF0 to SOF15 except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 &&
            marker != 0xcc) {
            height = bigEndian16(&segment[5]);
            width = bigEndian16(&segment[7]);
            return true;
        }
        at += 2 + std::uint64_t{bigEndian16(&segment[2])};
    }
    return false;
}

const char* kindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory:
        return "a directory";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::character:
    case fs::file_type::block:
        return "a device";
    default:
        return "a special file";
    }
}

// The driver's limit, asked once: asking needs an OpenGL context.
unsigned largestTextureSide() {
    static const unsigned side = sf::Texture::getMaximumSize();
    return side;
}

// Whether a sound file decodes to the end its header promises, read a piece at a time.
bool decodesWhole(const char* path) {
    constexpr std::size_t kPieceSamples = 1 << 16;
    sf::InputSoundFile file;
    // As a buffer would refuse it: no samples, or a layout it cannot take.
    if (!file.openFromFile(path) || file.getSampleCount() == 0 || file.getSampleRate() == 0 ||
        file.getChannelCount() == 0)
        return false;
    std::vector<sf::Int16> piece(kPieceSamples);
    sf::Uint64 left = file.getSampleCount();
    while (left > 0) {
        const sf::Uint64 wanted = std::min<sf::Uint64>(left, kPieceSamples);
        if (file.read(piece.data(), wanted) != wanted)
            return false;
        left -= wanted;
    }
    return true;
}

} // namespace

bool RuntimeFile::readable(const char* path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return true; // missing or unreachable: SFML's own load fails and says so
    if (fs::is_regular_file(status))
        return true;
    std::cerr << "pebblenook: \"" << path << "\" is " << kindOf(status.type())
              << ", not a regular file; left out" << std::endl;
    return false;
}

bool RuntimeFile::imageSize(const char* path, unsigned& width, unsigned& height) {
    // Checked again once open, so a FIFO swapped in cannot hold the game.
    const RegularFile file(path);
    std::array<unsigned char, kHeaderBytes> header{};
    const long long got = file.readAt(0, header.data(), header.size());
    const unsigned char* h = header.data();
    bool known = false;
    if (got >= kPngHeaderBytes && startsWith(h, kPngSignature) &&
        startsWith(h + 12, kPngHeaderChunk)) {
        width = bigEndian32(h + 16);
        height = bigEndian32(h + 20);
        known = true;
    } else if (got >= kGifHeaderBytes && h[0] == 'G' && h[1] == 'I' && h[2] == 'F' && h[3] == '8') {
        width = littleEndian16(h + 6);
        height = littleEndian16(h + 8);
        known = true;
    } else if (got >= kBmpHeaderBytes && h[0] == 'B' && h[1] == 'M') {
        // A negative height means rows stored top down.
        const auto rows = static_cast<std::int32_t>(littleEndian32(h + 22));
        width = littleEndian32(h + 18);
        height =
            rows < 0 ? 0u - static_cast<std::uint32_t>(rows) : static_cast<std::uint32_t>(rows);
        known = true;
    } else if (got >= 2 && h[0] == 0xff && h[1] == 0xd8) {
        known = jpegSize(file, width, height);
    }
    return known;
}

bool RuntimeFile::imageFits(const char* path, unsigned largestSide) {
    unsigned width = 0, height = 0;
    if (!imageSize(path, width, height))
        return true; // no header we know: the decoder judges it
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    if (width <= largestSide && height <= largestSide && pixels <= kLargestImagePixels)
        return true;
    std::cerr << "pebblenook: \"" << path << "\" is " << width << " x " << height
              << " pixels, more than the game takes (" << largestSide << " a side, "
              << kLargestImageSide << " x " << kLargestImageSide << " in all); left out"
              << std::endl;
    return false;
}

bool RuntimeFile::loadTexture(sf::Texture& texture, const char* path, const sf::IntRect& area) {
    return readable(path) && imageFits(path, largestTextureSide()) &&
           texture.loadFromFile(path, area);
}

bool RuntimeFile::loadSound(sf::SoundBuffer& buffer, const char* path) {
    if (!readable(path))
        return false;
    // Without an audio device SFML tries to open one again for every buffer it fills; the sound
    // is decoded whole all the same, so a damaged one fails as it would with a device.
    if (alcGetCurrentContext() == nullptr)
        return decodesWhole(path);
    return buffer.loadFromFile(path);
}

bool RuntimeFile::openMusic(sf::Music& music, const char* path) {
    return readable(path) && music.openFromFile(path);
}

bool RuntimeFile::loadFont(sf::Font& font, const char* path) {
    return readable(path) && font.loadFromFile(path);
}

bool RuntimeFile::loadShader(sf::Shader& shader, const char* path, sf::Shader::Type type) {
    return readable(path) && shader.loadFromFile(path, type);
}

bool RuntimeFile::readText(const char* path, std::string& text) {
    if (!readable(path))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return static_cast<bool>(file) || file.eof();
}
