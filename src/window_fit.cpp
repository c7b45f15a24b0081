#include "window_fit.hpp"

#include <algorithm>

namespace {

// The smallest whole-pixel window of the game's 16:9 shape; every fitted size is a multiple.
constexpr int kShapeWidth = 16;
constexpr int kShapeHeight = 9;

} // namespace

WindowFit::WindowFit(const WorkArea& work, const sf::Vector2u& full) : size(full) {
    const int frameWidth = work.frame.left + work.frame.right;
    const int frameHeight = work.frame.top + work.frame.bottom;
    // What the work area leaves for the client area once the frame is around it.
    const int roomX = std::max(0, work.area.width - frameWidth);
    const int roomY = std::max(0, work.area.height - frameHeight);
    if (roomX >= static_cast<int>(full.x) && roomY >= static_cast<int>(full.y))
        return;
    // An exact multiple of 16 x 9 scales the view by the same factor across and down.
    const int steps = std::max(1, std::min(roomX / kShapeWidth, roomY / kShapeHeight));
    shrunk = true;
    const int width = steps * kShapeWidth, height = steps * kShapeHeight;
    size = {static_cast<unsigned>(width), static_cast<unsigned>(height)};
    position = {work.area.left + (work.area.width - (width + frameWidth)) / 2,
                work.area.top + (work.area.height - (height + frameHeight)) / 2};
}

void WindowFit::apply(sf::Window& window) {
    const WindowFit fit(WorkArea::of(window), window.getSize());
    if (!fit.shrunk)
        return;
    window.setSize(fit.size);
    window.setPosition(fit.position);
}
