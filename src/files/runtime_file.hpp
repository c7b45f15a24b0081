#pragma once

#include <string>

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Shader.hpp>

namespace sf {
class Font;
class Music;
class SoundBuffer;
class Texture;
} // namespace sf

// The one door through which the game reads its files. A path that is not a regular file (a
// directory, a FIFO, a socket, a device) is refused before SFML opens it: SFML's decoders would
// loop forever on a directory and block forever on a FIFO. Images whose header asks for more
// than the game can take are refused before they are decoded. A refused file fails like a
// missing one, with one line on standard error that names it; the callers' own messages and the
// way the game goes on stay as they are for any failed load. The check and SFML's own opening are
// two steps: a file swapped for a FIFO between them could still block, which takes someone
// rewriting the game's folder while it starts or spawns.
class RuntimeFile {
public:
    // The largest image the game decodes, in pixels a side and in all: 8192 x 8192 takes 256 MB
    // once decoded. Drivers accept textures of 16384 pixels a side, and decoding a picture near
    // that size stalls every spawn of its kind for seconds and takes gigabytes.
    static constexpr unsigned kLargestImageSide = 8192;
    static constexpr unsigned long long kLargestImagePixels =
        static_cast<unsigned long long>(kLargestImageSide) * kLargestImageSide;

    // True when `path` names a regular file, or names nothing at all (SFML then reports it
    // missing, as it always has); false, with a line on standard error, for anything else.
    static bool readable(const char* path);

    // Width and height from the header of a PNG, JPEG, GIF or BMP file; false for anything else
    // (the decoder then judges it).
    static bool imageSize(const char* path, unsigned& width, unsigned& height);
    // True unless `path` is an image larger than `largestSide` on a side or kLargestImagePixels
    // in all; writes a line on standard error when it is.
    static bool imageFits(const char* path, unsigned largestSide);

    static bool loadTexture(sf::Texture& texture, const char* path,
                            const sf::IntRect& area = sf::IntRect());
    static bool loadSound(sf::SoundBuffer& buffer, const char* path);
    static bool openMusic(sf::Music& music, const char* path);
    static bool loadFont(sf::Font& font, const char* path);
    static bool loadShader(sf::Shader& shader, const char* path, sf::Shader::Type type);
    // The whole of a text file (a shader's source), for the game to build on.
    static bool readText(const char* path, std::string& text);
};
