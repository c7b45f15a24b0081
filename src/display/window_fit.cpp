#include "display/window_fit.hpp"

#include <algorithm>

#include "display/display_events.hpp"
#include "display/display_scale.hpp"
#include "display/monitors.hpp"
#include "display/opening_place.hpp"
#include "display/window_shape.hpp"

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
    shrunk = roomX < static_cast<int>(full.x) || roomY < static_cast<int>(full.y);
    if (shrunk) {
        // An exact multiple of 16 x 9 scales the view by the same factor across and down.
        const int steps = std::max(1, std::min(roomX / kShapeWidth, roomY / kShapeHeight));
        size = {static_cast<unsigned>(steps * kShapeWidth),
                static_cast<unsigned>(steps * kShapeHeight)};
    }
    const int width = static_cast<int>(size.x) + frameWidth;
    const int height = static_cast<int>(size.y) + frameHeight;
    position = {work.area.left + (work.area.width - width) / 2,
                work.area.top + (work.area.height - height) / 2};
}

sf::Vector2u WindowFit::openingSize(const sf::Vector2u& full) {
    const WindowFit fit(WorkArea::forNewWindow(), full);
    OpeningPlace::expect(fit.position);
    return fit.size;
}

void WindowFit::apply(sf::Window& window, const sf::Vector2u& field) {
    WindowShape::keep(window, field);
    DisplayEvents::follow(window, [&window] { fitItsMonitor(window); });
    // On a scaled desktop the full window is as many times larger as the desktop's scale; the
    // frame the system really gave the window may differ from the one it foretold.
    const sf::Vector2u full = DisplayScale::scaled(field, DisplayScale::of(window));
    const WindowFit fit(WorkArea::of(window), full);
    if (window.getSize() != fit.size)
        window.setSize(fit.size);
    window.setPosition(fit.position);
}

void WindowFit::fitItsMonitor(sf::Window& window) {
    const WindowFit fit({Monitors::of(window).workArea, WorkArea::frameOf(window)},
                        window.getSize());
    if (!fit.shrunk)
        return;
    window.setSize(fit.size);
    window.setPosition(fit.position);
}
