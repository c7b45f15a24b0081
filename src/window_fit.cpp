#include "window_fit.hpp"

#include <algorithm>

#include <SFML/Window/VideoMode.hpp>

namespace {

// The smallest whole-pixel window of the game's 16:9 shape; every fitted size is a multiple.
constexpr unsigned kShapeWidth = 16;
constexpr unsigned kShapeHeight = 9;

} // namespace

WindowFit::WindowFit(const sf::Vector2u& desktop, const sf::Vector2u& full) : size(full) {
    if (desktop.x >= full.x && desktop.y >= full.y)
        return;
    // An exact multiple of 16 x 9 scales the view by the same factor across and down.
    const unsigned steps =
        std::max(1u, std::min(desktop.x / kShapeWidth, desktop.y / kShapeHeight));
    shrunk = true;
    size = {steps * kShapeWidth, steps * kShapeHeight};
    position = {(static_cast<int>(desktop.x) - static_cast<int>(size.x)) / 2,
                (static_cast<int>(desktop.y) - static_cast<int>(size.y)) / 2};
}

void WindowFit::apply(sf::Window& window) {
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    const WindowFit fit({desktop.width, desktop.height}, window.getSize());
    if (!fit.shrunk)
        return;
    window.setSize(fit.size);
    window.setPosition(fit.position);
}
