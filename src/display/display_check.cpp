#include "display/display_check.hpp"

#include <SFML/Window/VideoMode.hpp>

namespace {

constexpr unsigned kBitsPerPixel = 32;    // what the game asks for on a true-colour desktop
constexpr unsigned kTrueColourDepth = 24; // bits; from here a 32-bit request finds a visual

} // namespace

unsigned DisplayCheck::windowBitsPerPixel() {
    const unsigned depth = sf::VideoMode::getDesktopMode().bitsPerPixel;
    return depth >= kTrueColourDepth ? kBitsPerPixel : depth;
}
